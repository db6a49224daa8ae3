#include "modes/section_replay.h"

#include "core/player.h"

void SectionReplay::replaySection() {}
void SectionReplay::togglePlaySleep() {}
