#pragma once

namespace talv {

// What the disc loading reports for the drive selection to act on. Each
// does nothing until the player wires it.
class LoadingEvents {
public:
    virtual ~LoadingEvents() = default;

    // D was typed while the player waits for a disc: the drive list asks
    // for another drive.
    virtual void driveKeyTyped() {}
};

} // namespace talv
