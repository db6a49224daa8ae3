#pragma once

namespace talv {

class KeyPanel;

// The transport's two flags, a pause and a stop, with the few operations
// the disc loading and the disc poll call on them; the transport (play
// control) writes them otherwise, and everyone else reads them.
class TransportState {
public:
    explicit TransportState(KeyPanel& keyPanel) : keyPanel_(keyPanel) {}

    bool paused = false;
    // Set while a stop (the user's, at the end of the disc, or an eject that
    // needs a hand) holds the automatic play back.
    bool stopped = false;

    void markStopped() { stopped = true; }
    void clearStopped() { stopped = false; }
    // Not paused any more, and the pause symbol out.
    void endPause();
    // Not paused any more; the symbol is left to the caller.
    void forgetPause() { paused = false; }

private:
    KeyPanel& keyPanel_;
};

} // namespace talv
