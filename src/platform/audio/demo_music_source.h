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
    // Where a sample lies in its track's music.
    struct Moment {
        double t;       // seconds from the track's start
        double inBar;   // beats into the bar, 0 to 4
        int degree;     // the bar's chord, as a scale degree
    };
    struct Stereo {
        double left, right;
    };

    void renderFrame(size_t track, uint32_t frame, int16_t* samples) const;
    // The three voices, before the track's fade.
    Stereo padAt(size_t track, const Moment& now) const;
    double bassAt(size_t track, const Moment& now) const;
    Stereo arpeggioAt(size_t track, const Moment& now) const;
    // The sine of `cycles` turns, from the table.
    float sine(double cycles) const;
    double noteHertz(int semitones) const;

    std::vector<uint32_t> starts_;
    uint32_t leadOut_;
    std::array<float, 1025> sine_;  // one cycle, and the first entry again
    std::array<double, 96> hertz_;  // semitones from 32 below A 220 Hz
};

} // namespace talv
