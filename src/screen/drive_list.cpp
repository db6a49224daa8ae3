/*
 * Draws the drive list from the drive table that Mscdex holds. The box and the row of numbers are
 * drawn once and noted through the key panel; later calls renew only the letter, the model and the
 * marks, so whoever empties the box must have that note cleared.
 */
#include "screen/drive_list.h"
#include <algorithm>
#include <string>

#include "device/ioctl_queries.h"
#include "device/mscdex.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"
#include "screen/screens.h"

namespace talv {

namespace {
// The model name stands from column 67 to the drive list's right edge; a
// shorter name blanks the rest so that nothing of the last drive's stays.
constexpr size_t MODEL_FIELD_WIDTH = 9;

// A name of nine characters or more is returned whole, not cut; "ABCD" gets five spaces.
std::string padModelName(const std::string& name)
{
    return name.size() < MODEL_FIELD_WIDTH ? name + spaces(int(MODEL_FIELD_WIDTH - name.size())) : name;
}
}  // namespace

void DriveList::draw()
{
    const Mscdex& m = mscdex_;
    Display& d = display_;
    // Eight places at least, ten at most: 3 drives give last index 7, 9 drives give 8, and 12
    // drives give 9.
    int lastIndex = m.driveCount < 9 ? 7 : std::min<int>(m.driveCount - 1, 9);
    if (!panel_.driveListShown) {
        screens_.drawInfoBox(56, 20);
        d.setColour(Colours::textColour, Colours::backColour);
        d.printAt(7, 56, "  Drive ");
        d.printAt(9, 56, "  ");
        for (int i = 0; i <= lastIndex; ++i) d.printText(std::to_string(i) + " ");
        keyPanel_.markDriveListShown();
    }
    int16_t letter = m.driveLetters[size_t(m.currentDrive)];
    const std::string& driveModel = ioctlQueries_.driveModel.name;
    // Letter 0 is A:, a drive like any other once the redirector has named it.
    if (m.currentDrive < m.driveCount) {
        d.setColour(Colours::textColour, Colours::backColour);
        d.printAt(7, 64, chr(65 + letter) + ":");
        d.placeCursor(7, 67);
        if (driveModel != m.mscdexVersionText)
            d.printText(padModelName(driveModel));
        else
            d.printText(" " + m.mscdexVersionText + "    ");
    }
    // Each number and its space take two columns from 58 on, so the mark for drive 3 stands at
    // column 64, right under its number.
    for (int i = 0; i <= lastIndex; ++i) {
        DriveState state = m.driveStates[size_t(i)];
        d.placeCursor(8, 58 + 2 * i);
        if (state == DriveState::NoDrive) {
            d.setColour(Colours::textColour, Colours::backColour);
            d.printText("-");
            continue;
        }
        // Green is left for a drive in a state that none of the three tests below names.
        int colour = Colours::greenColour;
        if (state == DriveState::InUse) colour = Colours::yellowColour;
        if (state == DriveState::Selected) colour = Colours::litColour;
        if (state == DriveState::NeedsPower) colour = Colours::alertColour;
        d.setColour(colour, Colours::backColour);
        d.printText(RULER_GLYPH);
    }
    d.setColour(Colours::inkAttribute, Colours::paperAttribute);
}

}  // namespace talv
