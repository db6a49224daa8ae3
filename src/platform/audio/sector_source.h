#pragma once
#include <cstdint>

namespace talv {

// A CD frame (sector) of audio: 1/75 s, 588 stereo samples.
constexpr uint32_t SAMPLES_PER_FRAME = 588;

enum class SourceResult {
    Ok,
    ReadFault,  // the data cannot be read
    NotReady,   // no disc, or the source has gone
};

// Where an audio transport gets its samples: a disc image, a real drive, or
// generated music. Frames are absolute Red Book frame numbers.
class SectorSource {
public:
    virtual ~SectorSource() = default;
    // Fills `samples` with `count` frames from `absoluteFrame` on:
    // 588 * 2 interleaved samples a frame, left first. Called from the
    // transport's reader thread only.
    virtual SourceResult readFrames(uint32_t absoluteFrame, uint32_t count, int16_t* samples) = 0;
    // The frame was mastered with pre-emphasis (its track's control bit),
    // so the transport applies de-emphasis to it.
    virtual bool preEmphasised(uint32_t /*absoluteFrame*/) const { return false; }
};

} // namespace talv
