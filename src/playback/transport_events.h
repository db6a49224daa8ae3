#pragma once

namespace talv {

// What the transport reports for the layers beside it to act on. Each does
// nothing until the player wires it.
class TransportEvents {
public:
    virtual ~TransportEvents() = default;

    // The disc lies idle at its last audio track and continuous two-drive
    // play is on: the play goes on in the next drive.
    virtual void nextDriveWanted() {}
    // The drive plays: the play light goes on, with the channel mode beside it.
    virtual void playShown() {}
    // The drive started far from where it was asked to: it is reset, and
    // the reset waited out before the play is asked again.
    virtual void driveResetWanted() {}
    // The stop key stopped the drive: the door is unlocked, so the disc can
    // be taken out.
    virtual void stoppedByKey() {}
    // The stopped drive is to resume: the door is locked again first.
    virtual void resumeComing() {}
};

}  // namespace talv
