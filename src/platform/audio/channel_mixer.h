#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace talv {

// The drive's audio channel control: for each output channel 0..3 the input
// channel it takes and its volume. Outputs 0 and 1 are left and right; the
// sound system has no outputs 2 and 3.
struct ChannelControl {
    std::array<uint8_t, 4> input{0, 1, 2, 3};
    std::array<uint8_t, 4> volume{255, 255, 255, 255};

    bool operator==(const ChannelControl&) const = default;
    // All eight bytes in one word, for handing over between threads.
    uint64_t pack() const;
    static ChannelControl unpack(uint64_t word);
};

// Routes and scales interleaved stereo frames in place: output k takes
// input input[k] (0 left, 1 right, anything else silence) times
// volume[k] / 255, so 255 copies exactly and 0 is silence.
void applyChannelControl(const ChannelControl& control, int16_t* samples, size_t frames);

} // namespace talv
