#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/audio_sink.h"

namespace talv {

// The storage of a single-producer/single-consumer ring of stereo frames.
// Positions count frames from the start of a play and only grow; the owner
// keeps the cursors (written by one thread, released by the other) and
// makes sure the producer writes only where the consumer has released.
class SampleRing {
public:
    explicit SampleRing(size_t capacityFrames) : capacity_(capacityFrames), data_(capacityFrames * AUDIO_CHANNELS) {}
    size_t capacity() const { return capacity_; }
    int16_t* at(uint64_t position) { return data_.data() + (position % capacity_) * AUDIO_CHANNELS; }
    // Frames from `position` before the storage wraps.
    size_t contiguous(uint64_t position) const { return capacity_ - size_t(position % capacity_); }

private:
    size_t capacity_;
    std::vector<int16_t> data_;
};

} // namespace talv
