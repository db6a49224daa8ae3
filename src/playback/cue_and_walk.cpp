#include "playback/cue_and_walk.h"

#include "core/player.h"

namespace talv {

void CueAndWalk::cueTrackStart() {}
void CueAndWalk::walkTracks() {}

} // namespace talv
