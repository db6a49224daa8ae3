/*
 * Works out the head position from the clock on demand: a play stores its start, end and start
 * time, and nothing advances between calls. A play that runs out stays in Playing mode until the
 * next command, so playing() also compares the elapsed frames.
 */
#include "platform/drives/simulated/transport.h"

#include <algorithm>
#include <cmath>

namespace talv {

uint64_t Transport::elapsedFrames() const
{
    double t = (clock_.now() - startTime_) * FRAMES_PER_SECOND;
    // A clock stepped in exact fractions of a second must not land a frame
    // short through rounding.
    return t <= 0 ? 0 : uint64_t(std::floor(t + 1e-6));
}

void Transport::play(uint32_t startFrame, uint32_t sectorCount)
{
    head_ = startFrame;
    if (sectorCount == 0) {
        mode_ = Mode::Idle;
        return;
    }
    mode_ = Mode::Playing;
    start_ = startFrame;
    end_ = startFrame + sectorCount;
    startTime_ = clock_.now();
}

bool Transport::playing() const
{
    return mode_ == Mode::Playing && elapsedFrames() < uint64_t(end_ - start_);
}

uint32_t Transport::headFrame() const
{
    if (mode_ != Mode::Playing) return head_;
    // With play(150, 75), half a second gives 150 + 37 = 187; after two seconds the sum 300 is
    // held at the last frame, 224.
    return uint32_t(std::min<uint64_t>(start_ + elapsedFrames(), end_ - 1));
}

bool Transport::pause()
{
    if (!playing()) {
        if (mode_ == Mode::Playing) stop();  // the play has ended by itself
        return false;
    }
    head_ = headFrame();
    mode_ = Mode::Paused;
    return true;
}

bool Transport::resume()
{
    if (mode_ != Mode::Paused) return false;
    // Paused at 187 of a play ending at 225, it plays 38 frames from 187.
    play(head_, end_ - head_);
    return true;
}

void Transport::stop()
{
    // Read before the mode changes, because headFrame() follows the clock only in Playing mode.
    head_ = headFrame();
    mode_ = Mode::Idle;
}

void Transport::seek(uint32_t frame)
{
    mode_ = Mode::Idle;
    head_ = frame;
}

} // namespace talv
