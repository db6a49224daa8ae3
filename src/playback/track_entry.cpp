#include "playback/track_entry.h"

#include "core/player.h"

namespace talv {

void TrackEntry::enterStartTrack() {}

} // namespace talv
