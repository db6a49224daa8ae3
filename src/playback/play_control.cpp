#include "playback/play_control.h"

#include "core/player.h"

void PlayControl::playOrContinue() {}
void PlayControl::pauseOrRelease() {}
void PlayControl::stopOrResume() {}
void PlayControl::skipTrack() {}
void PlayControl::skipTime() {}
void PlayControl::enterPause() {}
void PlayControl::leaveSpecialPlay() {}
void PlayControl::leavePause() {}
void PlayControl::clearPromptField() {}
