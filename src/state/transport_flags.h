#pragma once

namespace talv {

// The transport's two flags. Written by the transport (play control) and
// the few operations it lends the disc loading and the disc poll; read by
// everyone else.
struct TransportFlags {
    // The drive is held at a position by the user's pause.
    bool paused = false;
    // A stop (the user's, at the end of the disc, or an eject that needs a
    // hand) holds the automatic play back.
    bool stopped = false;
};

} // namespace talv
