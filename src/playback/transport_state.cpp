#include "playback/transport_state.h"

#include "screen/key_panel.h"

namespace talv {

void TransportState::endPause()
{
    if (flags_.paused) keyPanel_.clearPause();
    flags_.paused = false;
}

} // namespace talv
