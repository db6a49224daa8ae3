#pragma once

namespace talv {

// How often an idle drive is asked whether its door or disc changed, by the
// disc wait and by the main loop: nothing else tells, and a second is soon
// enough for a hand at the tray.
inline constexpr double DISC_POLL_SECONDS = 1.0;

// Where the disc in the drive stands. Written by the disc loading; read by
// the transport, the disc poll, the drive selection and the main loop.
struct LoadingState {
    // Set once the disc's table of contents is read; cleared when the disc
    // goes or must be read again.
    bool discReady = false;
    // An eject that waits for the disc to be taken or accepted again.
    bool ejectPending = false;
    // Set once the disc wait has drawn the drive picture; each poll clears it.
    bool insertPictureDrawn = false;
};

} // namespace talv
