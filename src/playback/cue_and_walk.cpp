#include "playback/cue_and_walk.h"

namespace talv {

// Not built yet: the cue and the walk through the tracks.
void CueAndWalk::cueTrackStart() {}
void CueAndWalk::walkTracks() {}

} // namespace talv
