#pragma once

namespace talv {

// What the disc model reports while it works, for the layers above to show
// or act on: the model itself draws nothing, beeps at nothing and reads no
// keys. Each does nothing until the player wires it.
class DiscEvents {
public:
    virtual ~DiscEvents() = default;

    // The disc's first and last track are about to be asked for.
    virtual void discInfoAsked() {}
    // A request that reads the disc or moves the head is under way, and
    // is over (the activity mark).
    virtual void driveBusy() {}
    virtual void driveIdle() {}
    // Whether a seek and the play-start wait show the activity mark: only
    // while the drive's picture stands.
    virtual bool activityMarkWanted() const { return false; }
    // The tracks' starts and kinds are known; their lengths are not yet.
    virtual void tracksKnown() {}
    // A play or seek was refused before it was sent: too short, or a track
    // range with no audio in it.
    virtual void rangeRefused() {}
    // A play request left the drive playing.
    virtual void playing() {}
    // The drive reported another Q mode than the position: ADR 2, the
    // catalogue number, or 3, an ISRC.
    virtual void otherReport(int adr) { (void)adr; }
    // One step of the wait for a play to start; the keys typed meanwhile
    // are for nothing.
    virtual void playStartWaiting() {}
};

} // namespace talv
