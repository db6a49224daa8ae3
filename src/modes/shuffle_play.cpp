#include "modes/shuffle_play.h"

namespace talv {

// Not built yet: shuffle play.
void ShufflePlay::startShufflePlay() {}

} // namespace talv
