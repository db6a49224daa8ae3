#include "modes/section_replay.h"

#include "screen/keys.h"

namespace talv {

// Not built yet. A replay always ends with the key taken (its play's start
// wait empties it); the bar command puts back whatever is left, so leaving
// the bar here would dispatch it again on every pass.
void SectionReplay::replaySection() { keys_.keyCommand.clear(); }
// Not built yet: play-sleep.
void SectionReplay::togglePlaySleep() {}

} // namespace talv
