#include "modes/shuffle_play.h"

#include "core/player.h"

void ShufflePlay::startShufflePlay() {}
