#include "playback/transport_state.h"

#include "screen/key_panel.h"

namespace talv {

void TransportState::endPause()
{
    if (paused) keyPanel_.clearPause();
    paused = false;
}

} // namespace talv
