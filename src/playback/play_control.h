#pragma once
#include <cstdint>

class Player;

// Play, pause, stop and the skips.
class PlayControl {
public:
    explicit PlayControl(Player& player) : p(player) {}

    int16_t paused = 0;
    int16_t stopped = 0;
    int16_t skipStep = 1;

    void playOrContinue();
    void pauseOrRelease();
    void stopOrResume();
    void skipTrack();
    void skipTime();
    void enterPause();
    void leaveSpecialPlay();
    void leavePause();
    void clearPromptField();

private:
    Player& p;
};
