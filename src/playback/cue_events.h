#pragma once
#include "state/channel_state.h"
#include "state/drive_report.h"

namespace talv {

// What the cue, the walk and the slide report for the clock to show, the
// transport to take over, the repeat modes to mark and the channels to
// silence. Each does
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
    // In section repeat the cue point becomes the section's begin mark,
    // shown in the time panel when that stands.
    virtual void beginMarkCued(const MsfTime& /*start*/) {}
    // The walk through the tracks begins: a repeat panel gives way to it.
    virtual void walkStarting() {}
    // A play too short to be heard moves the drive to the slide's minute:
    // both outputs are silenced for it, and the channel mode it had put back
    // (and shown again) after it.
    virtual void silentCueStarting() {}
    virtual void silentCueOver(ChannelMode /*restored*/) {}
};

}  // namespace talv
