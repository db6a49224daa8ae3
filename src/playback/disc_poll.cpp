#include "playback/disc_poll.h"

#include "core/player.h"

void DiscPoll::pollDisc() {}
void DiscPoll::drawTrackDots() {}
void DiscPoll::waitResetEnd() {}
void DiscPoll::captureSectionStart() {}
