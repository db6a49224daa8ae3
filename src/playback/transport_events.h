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
};

} // namespace talv
