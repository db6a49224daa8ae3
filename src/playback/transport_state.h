#pragma once
#include "state/transport_flags.h"

namespace talv {

class KeyPanel;

// The operations on the transport's flags that the disc loading and the
// disc poll call; the transport (play control) writes them otherwise.
class TransportState {
public:
    TransportState(TransportFlags& flags, KeyPanel& keyPanel) : flags_(flags), keyPanel_(keyPanel) {}

    void markStopped() { flags_.stopped = true; }
    void clearStopped() { flags_.stopped = false; }
    // Not paused any more, and the pause symbol out.
    void endPause();
    // Not paused any more; the symbol is left to the caller.
    void forgetPause() { flags_.paused = false; }

protected:
    TransportFlags& flags_;

private:
    KeyPanel& keyPanel_;
};

} // namespace talv
