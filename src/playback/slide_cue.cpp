#include "playback/slide_cue.h"

#include "core/player.h"

void SlideCue::slideCue() {}
