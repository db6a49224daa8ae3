/*
 * Tests the state in a fixed order and returns at the first match: with a pause and track repeat
 * both set, the pause is released and the repeat does not restart.
 */
#include "playback/continuation.h"

namespace talv {

Continuation continuation(const ContinuationState& s)
{
    if (s.idleAtLastTrack && s.stopAtEnd) return Continuation::StopAtEnd;
    if (s.paused) return Continuation::ReleasePause;
    if (s.repeatMode == RepeatMode::TrackRepeat || s.repeatMode == RepeatMode::SectionRepeat)
        return Continuation::RestartRepeat;
    if (s.queueOn) return Continuation::NextQueueTrack;
    if (s.discHasData) return Continuation::PlayTrackRange;
    return Continuation::PlayDisc;
}

} // namespace talv
