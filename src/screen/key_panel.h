#pragma once
#include <cstdint>
#include <string>

namespace talv {

struct ClockShown;
struct Colours;
class Display;

// Which information panel the repeat keys have up (the track or the time
// panel), which changes what the F9-F12 caps show.
enum class RepeatPanel : int16_t { None = 0, TrackPanel = 1, TimePanel = 2 };

// The key panel with its indicators, the disc ruler and the track scale.
class KeyPanel {
public:
    KeyPanel(Display& display, const Colours& colours, const ClockShown& clock)
        : display_(display), colours_(colours), clock_(clock)
    {
    }

    // One indicator: a symbol at a fixed place on a cap's grey face, black
    // when off.
    struct Indicator {
        int row;
        int column;
        std::string symbol;
        int litColour;
    };

    bool panelDrawn = false;
    bool playLit = false;
    int16_t shownRulerMinute = 0;
    int16_t shownScalePosition = 0;
    RepeatPanel repeatPanel = RepeatPanel::None;
    // The drive list stands in the right box, and is kept there when the
    // disc display is cleared.
    bool driveListShown = false;
    bool keepDriveList = false;

    // The play symbol was lit for the play going on; clearPlay forgets it.
    void notePlayLit() { playLit = true; }
    // The ruler's marker back at minute 0, as for a disc not read yet.
    void resetRulerMarker() { shownRulerMinute = 0; }
    // Which panel the right box holds; the repeat modes draw it.
    void setRepeatPanel(RepeatPanel panel) { repeatPanel = panel; }
    void markDriveListShown() { driveListShown = true; }
    // The right box was emptied.
    void markDriveListGone() { driveListShown = false; }
    void setKeepDriveList(bool keep) { keepDriveList = keep; }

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

    Display& display_;
    const Colours& colours_;
    const ClockShown& clock_;
};

} // namespace talv
