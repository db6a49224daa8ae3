#include "modes/shuffle_play.h"

#include "core/player.h"

namespace talv {

void ShufflePlay::startShufflePlay() {}

} // namespace talv
