#include "playback/track_entry.h"

namespace talv {

// Not built yet: the entry keys.
void TrackEntry::enterStartTrack() {}

} // namespace talv
