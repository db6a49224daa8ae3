#include "modes/audio_channels.h"

#include "core/player.h"

void AudioChannels::showPlaying() {}
void AudioChannels::showChannelMode() {}
void AudioChannels::cycleChannelMode() {}
void AudioChannels::toggleChannelRestart() {}
