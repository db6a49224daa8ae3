#include "disc/play_position.h"

#include "core/player.h"

void PlayPosition::computeEndAddress() {}
void PlayPosition::computeStartAddress() {}
void PlayPosition::convertAddresses() {}
void PlayPosition::playRangeNow() {}
void PlayPosition::playTrackRange() {}
void PlayPosition::seekToRangeStart() {}
void PlayPosition::resetPlayRange() {}
void PlayPosition::readPosition() {}
void PlayPosition::waitForPlayStart() {}
void PlayPosition::waitOneSecond() {}
void PlayPosition::waitShort() {}
