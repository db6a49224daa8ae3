#pragma once

namespace talv {

// What the disc loading reports for the drive selection, the queue and the
// disc model to act on. Each does nothing until the player wires it.
class LoadingEvents {
public:
    virtual ~LoadingEvents() = default;

    // D was typed while the player waits for a disc: the drive list asks
    // for another drive.
    virtual void driveKeyTyped() {}
    // The player waits for a disc while queue mode is on: the mode ends.
    virtual void discWaitInQueueMode() {}
    // The disc is gone: its digit box is drawn empty, and until the next is
    // read it holds neither audio nor data.
    virtual void discGone() {}
    // Esc in the disc wait: the closing screen is drawn before the end.
    virtual void programLeft() {}
};

}  // namespace talv
