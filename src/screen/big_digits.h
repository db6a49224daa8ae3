#pragma once
#include <cstdint>

class Player;

// The big-digit clock of track, index, minute and second.
class BigDigits {
public:
    explicit BigDigits(Player& player) : p(player) {}

    int16_t timeMode = 0;
    int16_t trackTime = -1;
    int16_t remainingTime = 0;
    int16_t scaleOn = -1;
    int16_t shownTrackBcd = 0;
    int16_t currentTrack = 0;
    int16_t currentTrackSeconds = 0;
    int16_t currentScaleDivisor = 0;
    int16_t trackElapsedSeconds = 0;
    int16_t discElapsedSeconds = 0;
    int16_t rulerMinute = 0;
    int16_t scalePosition = 0;
    int16_t discMinutes = 0;

    void showIdleTime();
    void showDiscTotals();
    void updatePositionDisplay();
    void cycleTimeMode();
    void toggleTrackScale();

private:
    Player& p;
};
