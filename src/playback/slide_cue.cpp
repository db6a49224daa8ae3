#include "playback/slide_cue.h"

#include "screen/keys.h"

namespace talv {

// Not built yet; it must still take the key, or the loop would hand the same
// cursor key back to it on every pass.
void SlideCue::slideCue() { keys_.keyCommand.clear(); }

} // namespace talv
