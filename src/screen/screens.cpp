#include "screen/screens.h"

#include "core/player.h"

namespace talv {

namespace {
using C = Colours;
}

void Screens::drawInfoBox(int column, int width)
{
    Display& d = p.display;
    d.setColour(C::paperAttribute, C::backColour);
    d.printAt(BOX_TOP_ROW, column, repeatChar(width, 223));
    for (int row = BOX_TOP_ROW + 1; row <= BOX_TOP_ROW + 3; ++row) d.printAt(row, column, spaces(width));
    d.printAt(BOX_TOP_ROW + 4, column, repeatChar(width, 220));
}

void Screens::drawDigitBox()
{
    drawInfoBox(3, 41);
    p.disc.discHasAudio = NO;
    p.disc.discHasData = NO;
    p.panel.colourDiscLine();
}

void Screens::drawTotalsBox() { drawInfoBox(44, 13); }

void Screens::drawPanelFrame()
{
    Display& d = p.display;
    d.setColour(C::dimColour, C::backColour);
    for (int row = QUEUE_ROW; row <= QUEUE_ROW + 2; ++row) {
        d.printAt(row, 3, chr(219));
        d.printAt(row, 78, chr(219));
    }
    d.printAt(QUEUE_ROW + 2, 4, repeatChar(74, 220));
}

void Screens::drawHelpPage()
{
    Display& d = p.display;
    d.setColour(C::inkAttribute, C::paperAttribute);
    d.clearScreen();
    for (std::string_view line : HELP_LINES) d.printLine(line);
    d.placeCursor(24, 14);
    d.printText(HELP_HINT);
}

void Screens::drawStartScreens()
{
    p.display.selectPages(1, 0);
    drawHelpPage();
    p.display.selectPages(0, 0);
    drawMainScreen();
}

void Screens::drawMainScreen()
{
    Display& d = p.display;
    p.colours.digitColour = C::textColour;
    d.setColour(C::backColour, C::paperAttribute);
    d.clearScreen();
    d.printText(repeatChar(80, 205));
    // The lower screen is black; filling the last cell of row 25 does not
    // scroll.
    d.setColour(Display::KEEP, C::backColour);
    for (int row = QUEUE_ROW; row <= 25; ++row) d.printAt(row, 1, spaces(80));

    p.loading.clearDiscDisplay();
    drawTotalsBox();

    d.setColour(C::textColour, C::backColour);
    d.placeCursor(STATUS_ROW, 5);
    d.printText(titleText);
    d.printText("     ZT-9");
    d.placeCursor(7, 49);
    d.printLine("Tracks");
    d.placeCursor(8, 49);
    d.printLine("Minutes");
    d.placeCursor(9, 49);
    d.printText("Seconds");

    d.setColour(C::inkAttribute, C::paperAttribute);
    d.placeCursor(HEADER_ROW, 7);
    d.printLine("Track    Index     Minute    Second");

    p.panel.drawKeyPanel();
    drawPanelFrame();
    // The finished screen stands a moment before the drive is probed.
    d.sleepSeconds(2);
}

void Screens::showHelpPage()
{
    Display& d = p.display;
    d.selectPages(Display::KEEP, 1);
    d.sleepSeconds(20);
    d.selectPages(0, 0);
    p.messages.hideKeyLegend();
}

void Screens::showDriveInfo()
{
    Display& d = p.display;
    const DriveModel& drive = p.queries.driveModel;
    d.setColour(C::textColour, C::backColour);
    d.placeCursor(STATUS_ROW, 3);
    d.printText("Type:");
    d.printNumber(drive.type);
    d.printText(" Rev:");
    d.printNumber(drive.revision);
    d.printText(" ");
    // The bytes read at the last probe; this key sends no request.
    std::string bytes;
    for (int i = 1; i <= 52; ++i) {
        int16_t code = p.queries.driveBytes[size_t(i)];
        bytes += (code >= 32 && code <= 254) ? char(uint8_t(code)) : ' ';
    }
    d.printText(bytes);
    if (drive.type < 3) {
        d.placeCursor(STATUS_ROW, 62);
        d.printLine("* unknown ");
    }
    p.messages.holdStatusLine();
}

void Screens::showCreditLine()
{
    Display& d = p.display;
    d.setColour(C::textColour, C::backColour);
    d.placeCursor(STATUS_ROW, 5);
    d.printText(" The Cobaltsparrow");
    p.messages.holdStatusLine();
}

} // namespace talv
