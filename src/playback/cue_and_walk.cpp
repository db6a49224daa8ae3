#include "playback/cue_and_walk.h"

#include "core/player.h"

void CueAndWalk::cueTrackStart() {}
void CueAndWalk::walkTracks() {}
