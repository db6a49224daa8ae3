#pragma once
#include <cstdint>
#include <string>

#include "state/screen_flags.h"

namespace talv {

struct ClockShown;
class Display;

// The key panel with its indicators, the disc ruler and the track scale.
class KeyPanel {
public:
    // It owns what the panel shows in the state.
    KeyPanel(KeyPanelFlags& flags, Display& display, const ScreenColours& colours, const ClockShown& clock)
        : flags_(flags), display_(display), colours_(colours), clock_(clock)
    {}

    // One indicator: a symbol at a fixed place on a cap's grey face, black
    // when off.
    struct Indicator {
        int row;
        int column;
        std::string symbol;
        int litColour;
    };

    // The play symbol was lit for the play going on; clearPlay forgets it.
    void notePlayLit() { flags_.playLit = true; }
    // The ruler's marker back at minute 0, as for a disc not read yet.
    void resetRulerMarker() { flags_.shownRulerMinute = 0; }
    // Which panel the right box holds; the repeat modes draw it.
    void setRepeatPanel(RepeatPanel panel) { flags_.repeatPanel = panel; }
    void markDriveListShown() { flags_.driveListShown = true; }
    // The right box was emptied.
    void markDriveListGone() { flags_.driveListShown = false; }
    void setKeepDriveList(bool keep) { flags_.keepDriveList = keep; }
    // The colour the ruler marker is drawn in from now on.
    void setMarkerColour(int colour) { flags_.positionMarkerColour = colour; }

    // The band, the twelve caps with every indicator off and the space-bar
    // cap; the F9-F12 caps for the repeat panel are the repeat keys' own.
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

    // F11 and F12 symbols in the colours current at the call.
    void drawMarkKeys();

    // Disc ruler and track scale.
    void lightRulerMinutes();
    void redrawPositionMarker();
    // The marker green at the ruler's first minute, as a disc just read
    // shows it; the ruler's own record of it is left as it was.
    void showMarkerAtDiscStart();
    // The marker's cap above the time panel, in the marker's colour.
    void showMarkerCap();
    void moveScaleMark();
    // The mark at the ruler's right end for a report of another Q mode:
    // column 80 for the catalogue number, 79 for an ISRC.
    void showQModeMark(int adr);

    // The prompt field above the panel blanked, the cursor at its start
    // for the next question.
    void clearPromptField();

private:
    void drawIndicator(const Indicator& indicator, bool lit);
    bool timePanelShown() const;

    KeyPanelFlags& flags_;
    Display& display_;
    const ScreenColours& colours_;
    const ClockShown& clock_;
};

}  // namespace talv
