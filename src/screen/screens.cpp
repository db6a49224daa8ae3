/*
 * Draws the fixed parts of the main screen and the help page, and writes information lines on the
 * status row. The ground clears the screen, so it comes before the boxes and labels. The help page
 * is drawn ahead on page 1, and showing it only switches the viewed page. The information lines
 * end by asking the message line to hold them.
 */
#include "screen/screens.h"

#include "device/ioctl_queries.h"
#include "screen/colours.h"
#include "state/screen_flags.h"
#include "screen/display.h"
#include "screen/message_line.h"

namespace talv {

namespace {
using C = Colours;
}

// Paper is the foreground here and black the background, so the half blocks leave half of each
// edge row in paper colour, and the blanks between them come out black.
void Screens::drawInfoBox(int column, int width)
{
    Display& d = display_;
    d.setColour(C::paperAttribute, C::backColour);
    d.printAt(BOX_TOP_ROW, column, repeatChar(width, 223));
    for (int row = BOX_TOP_ROW + 1; row <= BOX_TOP_ROW + 3; ++row) d.printAt(row, column, spaces(width));
    d.printAt(BOX_TOP_ROW + 4, column, repeatChar(width, 220));
}

void Screens::drawDigitBox()
{
    drawInfoBox(3, 41);
}

// Starts right after the digit box, which takes columns 3 to 43; this one takes 44 to 56, so a new
// width for one moves the other.
void Screens::drawTotalsBox() { drawInfoBox(44, 13); }

void Screens::drawPanelFrame()
{
    Display& d = display_;
    d.setColour(C::dimColour, C::backColour);
    for (int row = QUEUE_ROW; row <= QUEUE_ROW + 2; ++row) {
        d.printAt(row, 3, chr(219));
        d.printAt(row, 78, chr(219));
    }
    // The 74 cells fill columns 4 to 77, just between the side bars at 3 and 78.
    d.printAt(QUEUE_ROW + 2, 4, repeatChar(74, 220));
}

void Screens::drawHelpPage()
{
    Display& d = display_;
    d.setColour(C::inkAttribute, C::paperAttribute);
    d.clearScreen();
    for (std::string_view line : HELP_LINES) d.printLine(line);
    d.placeCursor(24, 14);
    d.printText(HELP_HINT);
}

void Screens::drawHelpPageBehind()
{
    display_.selectPages(1, 0);
    drawHelpPage();
    // Drawing must return to page 0 here, or whatever is drawn next would land on the hidden help
    // page.
    display_.selectPages(0, 0);
}

void Screens::drawMainScreenGround()
{
    Display& d = display_;
    colours_.digitColour = C::textColour;
    d.setColour(C::backColour, C::paperAttribute);
    d.clearScreen();
    d.printText(repeatChar(80, 205));
    // The lower screen is black; filling the last cell of row 25 does not
    // scroll.
    d.setColour(Display::KEEP, C::backColour);
    for (int row = QUEUE_ROW; row <= 25; ++row) d.printAt(row, 1, spaces(80));
}

void Screens::drawMainScreenLabels()
{
    Display& d = display_;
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
}

void Screens::showHelpPage()
{
    Display& d = display_;
    // Only the viewed page changes, so page 1 must already hold the help text.
    d.selectPages(Display::KEEP, 1);
    d.sleepSeconds(20);
    d.selectPages(0, 0);
    messageLine_.hideKeyLegend();
}

void Screens::showDriveInfo()
{
    Display& d = display_;
    const DriveModel& drive = ioctlQueries_.driveModel;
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
        // Each byte gives exactly one character, a blank when outside 32 to 254, so the text is 52
        // characters long and holds no control codes.
        int16_t code = ioctlQueries_.driveBytes[size_t(i)];
        bytes += (code >= 32 && code <= 254) ? char(uint8_t(code)) : ' ';
    }
    d.printText(bytes);
    if (drive.type < 3) {
        d.placeCursor(STATUS_ROW, 62);
        d.printLine("* unknown ");
    }
    messageLine_.holdStatusLine();
}

void Screens::showCreditLine()
{
    Display& d = display_;
    d.setColour(C::textColour, C::backColour);
    d.placeCursor(STATUS_ROW, 5);
    d.printText(" The Cobaltsparrow");
    messageLine_.holdStatusLine();
}

} // namespace talv

namespace talv {

void Screens::drawClosingScreen()
{
    Display& d = display_;
    d.setColour(C::inkAttribute, C::paperAttribute);
    d.clearScreen();
    d.placeCursor(13, 23);
    d.printLine("Press H for help during operation.");
    d.placeCursor(15, 14);
    d.printLine("MSCDEX and compatible CD-ROM device drivers required.");
    d.placeCursor(21, 6);
    d.printLine("Enjoy...");
    d.sleepSeconds(10);
    d.setColour(C::textColour, C::backColour);
    d.clearScreen();
}

} // namespace talv
