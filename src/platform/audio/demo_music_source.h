#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "platform/audio/sector_source.h"

namespace talv {

// Music for the demo disc, made up as it is read: each track its own key,
// tempo, chord progression and arpeggio over a soft pad and a bass, faded
// in and out at the track's edges. Every frame is a function of its number
// alone, so a seek or a second read gives the same samples.
class DemoMusicSource : public SectorSource {
public:
    // The first frame of each track and the frame after the last one.
    DemoMusicSource(std::vector<uint32_t> trackStarts, uint32_t leadOut);

    SourceResult readFrames(uint32_t absoluteFrame, uint32_t count, int16_t* samples) override;

private:
    void renderFrame(size_t track, uint32_t frame, int16_t* samples) const;

    std::vector<uint32_t> starts_;
    uint32_t leadOut_;
    std::array<float, 1025> sine_;  // one cycle, and the first entry again
    std::array<double, 96> hertz_;  // semitones from 32 below A 220 Hz
};

} // namespace talv
