#pragma once

#include "modes/repeat_modes.h"

namespace talv {

// What P does when play has ended or the user asks for it, once the disc is
// ready and holds audio, and a change to the next drive has been made where
// two-drive play reached the last track.
enum class Continuation {
    StopAtEnd,       // the last track played and stop-at-end is on
    ReleasePause,    // a pause is released
    RestartRepeat,   // track or section repeat starts its range again
    NextQueueTrack,  // the queue's next track plays
    PlayTrackRange,  // a disc with data plays its track range
    PlayDisc,        // an audio disc plays from its start
};

struct ContinuationState {
    // The drive was idle with the last audio track reported.
    bool idleAtLastTrack = false;
    bool stopAtEnd = false;
    bool paused = false;
    RepeatMode repeatMode = RepeatMode::Normal;
    bool queueOn = false;
    bool discHasData = false;
};

// The first that applies, in the order of the enumeration.
Continuation continuation(const ContinuationState& state);

} // namespace talv
