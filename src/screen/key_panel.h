#pragma once
#include <cstdint>
#include <string>

namespace talv {

class Player;

// The key panel with its indicators, the disc ruler and the track scale.
class KeyPanel {
public:
    explicit KeyPanel(Player& player) : p(player) {}

    // One indicator: a symbol at a fixed place on a cap's grey face, black
    // when off.
    struct Indicator {
        int row;
        int column;
        std::string symbol;
        int litColour;
    };

    int16_t panelDrawn = 0;
    int16_t playLit = 0;
    int16_t shownRulerMinute = 0;
    int16_t shownScalePosition = 0;

    // The band, the twelve caps with every indicator off, the F9-F12 caps
    // for the current repeat panel and the space-bar cap.
    void drawKeyPanel();
    // One light-grey cap with half-row margins, rows r to r + 2.
    void drawKeyCell(int row, int column, int width);
    void drawSpaceBarCap();

    // Indicators. Lighting stop or eject puts the play symbol out first.
    void clearPlay();
    void lightStop();
    void clearStop();
    void lightEject();
    void clearEject();
    // The eject symbol in a colour of the caller's choice (the door lock).
    void drawEjectSymbol(int colour);
    void lightTrackBack();
    void clearTrackBack();
    void lightTrackForward();
    void clearTrackForward();
    void lightMinuteBack();
    void clearMinuteBack();
    void lightMinuteForward();
    void clearMinuteForward();
    void lightTenBack();
    void clearTenBack();
    void lightTenForward();
    void clearTenForward();
    void lightPause();
    void clearPause();

    // F9-F12 caps and the F9/F10 soft keys for the current repeat panel.
    void showRepeatKeys();
    // F11 and F12 symbols in the colours current at the call.
    void drawMarkKeys();
    void colourDiscLine();

    // Disc ruler and track scale.
    void lightRulerMinutes();
    void redrawPositionMarker();
    void moveScaleMark();

private:
    void drawIndicator(const Indicator& indicator, bool lit);
    bool timePanelShown() const;

    Player& p;
};

} // namespace talv
