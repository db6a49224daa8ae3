#pragma once

namespace talv {

// What the drive selection reports for the transport and the disc model to
// act on. Each does nothing until the player wires it.
class SelectionEvents {
public:
    virtual ~SelectionEvents() = default;

    // The drive list opens while the play is paused: the pause is released.
    virtual void listOpenedInPause() {}
    // Another drive is being chosen: the stop belongs to the drive left.
    virtual void driveLeft() {}
    // Another drive is the current one: its disc gets its own read attempts.
    virtual void driveChosen() {}
};

}  // namespace talv
