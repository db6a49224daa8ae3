#pragma once
#include <cstdint>

class Player;

// The key panel with its indicators, the disc ruler and the track scale.
class KeyPanel {
public:
    explicit KeyPanel(Player& player) : p(player) {}

    int16_t panelDrawn = 0;
    int16_t playLit = 0;
    int16_t shownRulerMinute = 0;
    int16_t shownScalePosition = 0;

    void drawKeyPanel();
    void clearPlay();
    void lightStop();
    void clearStop();
    void lightEject();
    void clearEject();
    void lightPause();
    void clearPause();
    void showRepeatKeys();
    void colourDiscLine();
    void lightRulerMinutes();
    void redrawPositionMarker();
    void moveScaleMark();

private:
    Player& p;
};
