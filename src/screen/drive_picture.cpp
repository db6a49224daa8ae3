/*
 * Paints the tray picture in three rows and colours its middle line by what the disc holds. The
 * place is worked out from the current drive at each call, so a picture has to be erased before
 * the current drive changes sides, or the blanks land on the other place.
 */
#include "screen/drive_picture.h"

#include "device/mscdex.h"
#include "state/disc_state.h"
#include "screen/colours.h"
#include "screen/display.h"

namespace talv {

int DrivePicture::column() const { return mscdex_.currentDrive == 1 ? 54 : 3; }

void DrivePicture::drawFace()
{
    int left = column();
    Display& d = display_;
    d.setColour(Colours::backColour, Colours::textColour);
    d.printAt(TRAY_TOP_ROW, left + 1, repeatChar(23, 223));
    d.printAt(TRAY_TOP_ROW + 1, left + 1, spaces(23));
    d.printAt(TRAY_TOP_ROW + 2, left + 1, repeatChar(23, 220));
    flags_.shown = true;
    flags_.placed = true;
}

// Blanks 24 columns from the left one, the face's 23 and the margin before it. Only the shown flag
// falls; placed stays set.
void DrivePicture::erase()
{
    flags_.shown = false;
    int left = column();
    Display& d = display_;
    d.setColour(Colours::inkAttribute, Colours::backColour);
    for (int row = TRAY_TOP_ROW; row <= TRAY_TOP_ROW + 2; ++row) d.printAt(row, left, spaces(24));
}

// 21 columns on a face of 23, which leaves one grey column at either end.
void DrivePicture::drawTrayLine(int colour)
{
    display_.setColour(colour, Colours::textColour);
    display_.printAt(TRAY_TOP_ROW + 1, column() + 2, repeatChar(21, 205));
}

void DrivePicture::clearTrayLine()
{
    display_.setColour(Display::KEEP, Colours::backColour);
    display_.printAt(TRAY_TOP_ROW + 1, column() + 2, spaces(21));
}

void DrivePicture::colourDiscLine()
{
    // Without a face on the screen the line would be drawn over whatever else stands there.
    if (!flags_.shown) return;
    const DiscState& disc = disc_;
    int colour = Colours::backColour;
    if (disc.discHasAudio && disc.discHasData)
        colour = Colours::alertColour;
    else if (disc.discHasAudio)
        colour = Colours::greenColour;
    else if (disc.discHasData)
        colour = Colours::yellowColour;
    drawTrayLine(colour);
}

} // namespace talv
