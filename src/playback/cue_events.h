#pragma once
#include "state/drive_report.h"

namespace talv {

// What the cue and the slide report for the clock to show and the transport
// to take over. Each does
// nothing until the player wires it.
class CueEvents {
public:
    virtual ~CueEvents() = default;

    // The drive is held at a cue point it has not played from: the clock
    // shows this position in place of the last report until the drive
    // reports again.
    virtual void cuePointShown(const PositionReport&) {}
    // The cue or the slide takes the play over: a pause or the queue's mode
    // it finds ends (the transport leaves its special play).
    virtual void cueTakesPlay() {}
    // The drive is held at the cue point: the transport counts it as paused.
    virtual void cueHeld() {}
    // The drive is at the start of this track, to be held there: the
    // transport takes the track as its target, stops the drive and pauses.
    virtual void trackStartCued(int16_t /*track*/) {}
};

}  // namespace talv
