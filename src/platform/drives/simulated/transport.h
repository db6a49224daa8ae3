#pragma once
#include <cstdint>

#include "platform/clock.h"
#include "platform/dos/cd_time.h"

namespace talv {

// The play head of a drive: it moves 75 frames per second of the clock
// while a play runs and stops by itself after the play's last sector.
// Frames are absolute Red Book frame numbers.
class Transport {
public:
    explicit Transport(const Clock& clock) : clock_(clock) {}

    // Plays `sectorCount` frames from `startFrame`; a count of 0 leaves the
    // head idle at the start.
    void play(uint32_t startFrame, uint32_t sectorCount);
    // Holds the head where it is and keeps the rest of the play to resume.
    // False when nothing was playing.
    bool pause();
    // Continues a paused play; false when there is none.
    bool resume();
    // Ends any play and forgets the resume point; the head stays.
    void stop();
    // Ends any play and moves the head.
    void seek(uint32_t frame);

    // A play is running and has sectors left.
    bool playing() const;
    bool paused() const { return mode_ == Mode::Paused; }
    // The frame under the head: while playing the frame being played, after
    // a play ended its last frame.
    uint32_t headFrame() const;
    // Exclusive end of the running or paused play.
    uint32_t playEnd() const { return end_; }

private:
    enum class Mode { Idle, Playing, Paused };
    uint64_t elapsedFrames() const;

    const Clock& clock_;
    Mode mode_ = Mode::Idle;
    uint32_t start_ = 0;  // where the running play started
    uint32_t end_ = 0;
    double startTime_ = 0;
    uint32_t head_ = 0;  // the head while idle or paused
};

} // namespace talv
