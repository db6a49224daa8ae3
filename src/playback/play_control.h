#pragma once
#include <cstdint>

namespace talv {

class Player;

// Play, pause, stop and the skips.
class PlayControl {
public:
    explicit PlayControl(Player& player) : p(player) {}

    int16_t paused = 0;
    int16_t stopped = 0;
    int16_t skipStep = 1;
    int16_t targetSeconds = 0;
    int16_t targetMinute = 0;
    int16_t targetSecond = 0;
    int16_t targetTrack = 0;

    void playOrContinue();
    void pauseOrRelease();
    void stopOrResume();
    void skipTrack();
    void skipTime();
    void enterPause();
    void leaveSpecialPlay();
    void leavePause();
    void clearPromptField();
    void stepTargetTrack();
    void playFromTargetTrack();
    void startSkipFromPosition();
    void skipMinute();
    void skipTenSeconds();
    void playFromTarget();
    void setMarkerColourByRepeatMode();

private:
    void clearTimeSkipIndicators();
    void stepTargetSeconds(int16_t firstAllowed, int16_t backFromEnd);
    // The one-character key being handled, or 0.
    char keyHandled() const;

    Player& p;
};

} // namespace talv
