#include "modes/section_replay.h"

#include "core/player.h"

namespace talv {

// Not built yet. A replay always ends with the key taken (its play's start
// wait empties it); the bar command puts back whatever is left, so leaving
// the bar here would dispatch it again on every pass.
void SectionReplay::replaySection() { p.keys.keyCommand.clear(); }
void SectionReplay::togglePlaySleep() {}

} // namespace talv
