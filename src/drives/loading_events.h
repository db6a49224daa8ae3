#pragma once

namespace talv {

// What the disc loading reports for the drive selection, the queue, the
// repeat modes, the disc model and the screen to act on. Each does nothing until the player wires it.
class LoadingEvents {
public:
    virtual ~LoadingEvents() = default;

    // D was typed while the player waits for a disc: the drive list asks
    // for another drive.
    virtual void driveKeyTyped() {}
    // The player waits for a disc while queue mode is on: the mode ends.
    virtual void discWaitInQueueMode() {}
    // The disc is gone: the clock forgets the position it showed, the digit
    // box is drawn empty, and until the next disc is read it holds neither
    // audio nor data.
    virtual void discGone() {}
    // The eject has been asked of the drive: the activity mark goes out.
    virtual void ejectAsked() {}
    // The disc display is cleared: the repeat panel goes with it unless the
    // drive list is kept there, and the repeat mode is back to normal.
    virtual void discCleared() {}
    // The player waits for a disc: a repeat of the last one has ended.
    virtual void discAwaited() {}
    // Esc in the disc wait: the closing screen is drawn before the end.
    virtual void programLeft() {}
};

}  // namespace talv
