/*
 * Draws the key caps with their symbols, the ruler's marker and the track scale's mark. A symbol
 * is switched by printing it again in another colour on the grey face, so a cap has to be drawn
 * before its symbols. The position comes from the clock's ClockShown, while the flags remember
 * where marker and mark were last drawn, so that the next redraw can restore the cell they leave.
 * Colours set here stay current for the next caller.
 */
#include "screen/key_panel.h"

#include "platform/dos/request_protocol.h"

#include "screen/clock_shown.h"
#include "screen/colours.h"
#include "screen/display.h"

namespace talv {

namespace {
using C = Colours;
using Indicator = KeyPanel::Indicator;

// The columns follow the caps drawKeyPanel lays out: the eject symbol at 6 is the middle of the
// first cap, columns 4 to 8. Moving a cap means moving its symbol too.
const Indicator EJECT{INDICATOR_ROW, 6, chr(127), C::alertColour};
const Indicator STOP{INDICATOR_ROW, 12, chr(240), C::alertColour};
const Indicator PLAY{INDICATOR_ROW, 18, chr(16), C::litColour};
const Indicator TRACK_BACK{INDICATOR_ROW, 23, chr(179) + chr(17), C::litColour};
const Indicator MINUTE_BACK{INDICATOR_ROW, 30, repeatChar(3, 17), C::litColour};
const Indicator TEN_BACK{INDICATOR_ROW, 36, repeatChar(2, 17), C::litColour};
const Indicator TEN_FORWARD{INDICATOR_ROW, 44, repeatChar(2, 16), C::litColour};
const Indicator MINUTE_FORWARD{INDICATOR_ROW, 49, repeatChar(3, 16), C::litColour};
const Indicator TRACK_FORWARD{INDICATOR_ROW, 57, chr(16) + chr(179), C::litColour};
const Indicator PAUSE{TRAY_TOP_ROW + 1, 40, repeatChar(2, 221), C::litColour};

constexpr int PANEL_LEFT = 3;
constexpr int PANEL_WIDTH = 76;
constexpr int CAP_WIDTH = 5;
constexpr int FIRST_CAP = 4;
constexpr int SCALE_LEFT = 3;
}  // namespace

bool KeyPanel::timePanelShown() const { return flags_.repeatPanel == RepeatPanel::TimePanel; }

void KeyPanel::drawIndicator(const Indicator& indicator, bool lit)
{
    display_.setColour(lit ? indicator.litColour : C::backColour, C::textColour);
    display_.printAt(indicator.row, indicator.column, indicator.symbol);
}

// The half blocks are in the band's colour on grey, so half of the top and bottom rows looks like
// band and the cap seems two rows high. The middle row is blanked, and any symbol on it is lost.
void KeyPanel::drawKeyCell(int row, int column, int width)
{
    Display& d = display_;
    d.setColour(C::paperAttribute, C::textColour);
    d.printAt(row, column, repeatChar(width, 223));
    d.printAt(row + 1, column, spaces(width));
    d.printAt(row + 2, column, repeatChar(width, 220));
}

void KeyPanel::drawKeyPanel()
{
    Display& d = display_;
    d.setColour(C::textColour, C::paperAttribute);
    // The band goes first, since it would wipe out the caps.
    for (int row = PANEL_TOP_ROW; row <= PANEL_TOP_ROW + 2; ++row) d.printAt(row, PANEL_LEFT, spaces(PANEL_WIDTH));
    // Four groups: F1-F4, F5-F6, F7-F8, F9-F12, one more column apart.
    int column = FIRST_CAP;
    for (int k = 0; k < 12; ++k) {
        drawKeyCell(PANEL_TOP_ROW, column, CAP_WIDTH);
        column += 6;
        // The caps start at columns 4, 10, 16, 22, then 29, 35, then 42, 48, then 55, 61, 67, 73;
        // the last ends at 77, inside the band's 3 to 78.
        if (k == 3 || k == 5 || k == 7) ++column;
    }
    // Printing the symbols black comes after the caps, whose blank middle row would cover them.
    // clearPlay also drops the note that play is lit.
    clearEject();
    clearStop();
    clearPlay();
    clearTrackBack();
    clearMinuteBack();
    clearTenBack();
    clearTenForward();
    clearMinuteForward();
    clearTrackForward();
    drawSpaceBarCap();
    flags_.panelDrawn = true;
}

void KeyPanel::drawSpaceBarCap()
{
    Display& d = display_;
    d.setColour(C::backColour, C::paperAttribute);
    for (int row = TRAY_TOP_ROW; row <= TRAY_TOP_ROW + 2; ++row) {
        // One column of band colour on either side of the cap, which fills columns 29 to 52.
        d.printAt(row, 28, " ");
        d.printAt(row, 53, " ");
    }
    drawKeyCell(TRAY_TOP_ROW, 29, 24);
    clearPause();
}

void KeyPanel::clearPlay()
{
    drawIndicator(PLAY, false);
    flags_.playLit = false;
}

void KeyPanel::lightStop()
{
    clearPlay();
    drawIndicator(STOP, true);
}

void KeyPanel::clearStop() { drawIndicator(STOP, false); }

void KeyPanel::lightEject()
{
    clearPlay();
    drawIndicator(EJECT, true);
}

void KeyPanel::clearEject() { drawIndicator(EJECT, false); }

void KeyPanel::drawEjectSymbol(int colour)
{
    display_.setColour(colour, C::textColour);
    display_.printAt(EJECT.row, EJECT.column, EJECT.symbol);
}

// While the time panel is up the F9 cap shows the mode diamond: the track
// skip symbols do not draw over it, and the back symbol is not lit either.
void KeyPanel::lightTrackBack()
{
    if (!timePanelShown()) drawIndicator(TRACK_BACK, true);
}
// Needs no test for the time panel: this symbol sits on the F4 cap, which the mode diamond does
// not use.
void KeyPanel::clearTrackBack() { drawIndicator(TRACK_BACK, false); }
void KeyPanel::lightTrackForward()
{
    if (!timePanelShown()) drawIndicator(TRACK_FORWARD, true);
}
void KeyPanel::clearTrackForward()
{
    if (!timePanelShown()) drawIndicator(TRACK_FORWARD, false);
}
void KeyPanel::lightMinuteBack() { drawIndicator(MINUTE_BACK, true); }
void KeyPanel::clearMinuteBack() { drawIndicator(MINUTE_BACK, false); }
void KeyPanel::lightMinuteForward() { drawIndicator(MINUTE_FORWARD, true); }
void KeyPanel::clearMinuteForward() { drawIndicator(MINUTE_FORWARD, false); }
void KeyPanel::lightTenBack() { drawIndicator(TEN_BACK, true); }
void KeyPanel::clearTenBack() { drawIndicator(TEN_BACK, false); }
void KeyPanel::lightTenForward() { drawIndicator(TEN_FORWARD, true); }
void KeyPanel::clearTenForward() { drawIndicator(TEN_FORWARD, false); }
void KeyPanel::lightPause() { drawIndicator(PAUSE, true); }
void KeyPanel::clearPause() { drawIndicator(PAUSE, false); }

void KeyPanel::drawMarkKeys()
{
    Display& d = display_;
    d.printAt(INDICATOR_ROW, 68, chr(179) + "=" + chr(16));
    d.printAt(INDICATOR_ROW, 74, chr(16) + "=" + chr(179));
}

void KeyPanel::lightRulerMinutes()
{
    // Minute m stands in column m + 1, so 60 minutes light 61 cells, and the limit of 79 fills the
    // 80 columns. The colours are the caller's.
    int last = clock_.discMinutes > 79 ? 79 : clock_.discMinutes;
    if (last < 0) return;
    display_.printAt(RULER_ROW, 1, repeatChar(last + 1, 254));
}

void KeyPanel::showMarkerCap()
{
    display_.setColour(flags_.positionMarkerColour, C::textColour);
    // The same cell where the track-forward symbol begins, which is why that symbol keeps away
    // while the time panel is up.
    display_.placeCursor(INDICATOR_ROW, 57);
    display_.printLine(MARKER_GLYPH);
}

void KeyPanel::showMarkerAtDiscStart()
{
    // Stays in force after this call: later redraws of the marker are green too until another
    // colour is set.
    setMarkerColour(C::greenColour);
    display_.setColour(C::greenColour, C::backColour);
    display_.printAt(RULER_ROW, 1, MARKER_GLYPH);
}

void KeyPanel::redrawPositionMarker()
{
    Display& d = display_;
    const int16_t minute = clock_.rulerMinute;
    d.setColour(Display::KEEP, C::backColour);
    // The cell the marker leaves is restored whether or not it lies within
    // the disc's minutes.
    if (flags_.shownRulerMinute != minute) {
        // Going from minute 4 to 5 puts the ruler glyph back in column 5, then the marker in
        // column 6. With the minute unchanged only the marker is printed again, which still brings
        // out a new colour.
        d.setColour(C::textColour);
        d.printAt(RULER_ROW, flags_.shownRulerMinute + 1, RULER_GLYPH);
        flags_.shownRulerMinute = minute;
    }
    d.setColour(flags_.positionMarkerColour);
    d.printAt(RULER_ROW, minute + 1, MARKER_GLYPH);
    // Leaves the digits' colours current for drawing that follows without setting its own.
    d.setColour(colours_.digitColour, C::paperAttribute);
}

void KeyPanel::moveScaleMark()
{
    Display& d = display_;
    const ClockShown& digits = clock_;
    const bool active = digits.trackTime && digits.scaleOn;
    // The old mark is put out when it has moved or when the scale is off or the clock counts disc
    // time. Positions 0 to 75 fall on columns 3 to 78.
    if (digits.scalePosition != flags_.shownScalePosition || !active) {
        d.setColour(C::backColour, C::paperAttribute);
        d.printAt(SCALE_ROW, flags_.shownScalePosition + SCALE_LEFT, chr(196));
    }
    if (active) {
        // Recorded only when a mark is drawn, so while inactive the flag still names the cell last
        // marked.
        flags_.shownScalePosition = digits.scalePosition;
        d.setColour(C::scaleMarkColour, C::paperAttribute);
        d.printAt(SCALE_ROW, flags_.shownScalePosition + SCALE_LEFT, chr(196));
    }
}

void KeyPanel::showQModeMark(int adr)
{
    Display& d = display_;
    d.setColour(Colours::busyMarkColour, Colours::backColour);
    // These two cells are also the ruler's minutes 79 and 78. Any other mode prints nothing,
    // though the colours have changed.
    if (adr == protocol::ADR_CATALOGUE) d.printAt(RULER_ROW, 80, chr(240));
    if (adr == protocol::ADR_ISRC) d.printAt(RULER_ROW, 79, chr(240));
}

void KeyPanel::clearPromptField()
{
    Display& d = display_;
    d.setColour(colours_.digitColour, Colours::backColour);
    // Row 12 is also the key legend's row, so this blanks the legend's columns 24 to 43.
    d.printAt(INDICATOR_ROW - 3, 24, spaces(20));
    d.placeCursor(INDICATOR_ROW - 3, 24);
}

}  // namespace talv
