/*
 * Checks the text screen through its cells and cursor: wrapping, line ends, number layout,
 * colours, pages and palette. Rows and columns count from 1 and pages from 0, and most tests place
 * the cursor first because printing continues from it.
 */
#include <gtest/gtest.h>

#include "platform/dos/text_screen.h"

using namespace talv;

namespace {

// Reads page 0 only; both columns are included.
std::string rowText(const TextScreen& s, int row, int from, int to)
{
    std::string t;
    for (int c = from; c <= to; ++c) t += char(s.cell(0, row, c).character);
    return t;
}

TEST(TextScreen, TextWrapsAfterColumn80AndNeverScrolls)
{
    TextScreen s;
    s.placeCursor(1, 78);
    s.printText("abcde");
    EXPECT_EQ(rowText(s, 1, 78, 80), "abc");
    EXPECT_EQ(rowText(s, 2, 1, 2), "de");
    EXPECT_EQ(s.cursorRow(), 2);
    EXPECT_EQ(s.cursorColumn(), 3);

    // Filling the last cell of row 25 leaves every row in place.
    s.placeCursor(1, 1);
    s.printText("top");
    s.placeCursor(25, 1);
    // Column 80 of row 25 is where a scroll would happen, so row 1 is checked afterwards.
    s.printText(std::string(80, 'x'));
    EXPECT_EQ(rowText(s, 1, 1, 3), "top");
    EXPECT_EQ(rowText(s, 25, 1, 80), std::string(80, 'x'));
    s.printLine("");
    EXPECT_EQ(s.cursorRow(), 25);
    EXPECT_EQ(rowText(s, 1, 1, 3), "top");
}

TEST(TextScreen, LineEndAfterAFullRowAddsNoBlankRow)
{
    TextScreen s;
    s.placeCursor(3, 1);
    // The 80th character already ends row 3, so the line end must not move down again: the cursor
    // is on row 4, not 5.
    s.printLine(std::string(80, '='));
    EXPECT_EQ(s.cursorRow(), 4);
    EXPECT_EQ(s.cursorColumn(), 1);
    s.placeCursor(5, 10);
    s.printLine("abc");
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(TextScreen, NumbersCarrySignSpaceAndTrailingBlank)
{
    struct Case {
        int32_t value;
        int width;  // 0: printNumber
        const char* shown;
    } cases[] = {
        {2, 0, " 2 "}, {-15, 0, "-15 "}, {0, 0, " 0 "}, {129, 0, " 129 "}, {7, 2, " 7"}, {42, 2, "42"}, {123, 2, "123"},
    };
    for (const Case& c : cases) {
        TextScreen s;
        s.placeCursor(1, 1);
        if (c.width)
            s.printNumberFormatted(c.value, c.width);
        else
            s.printNumber(c.value);
        std::string shown(c.shown);
        EXPECT_EQ(rowText(s, 1, 1, int(shown.size())), shown) << c.value;
        // An empty cell can look like a printed blank; the cursor shows that the trailing one was
        // really printed.
        EXPECT_EQ(s.cursorColumn(), int(shown.size()) + 1) << c.value;
    }
}

TEST(TextScreen, ColoursAndPagesAndPalette)
{
    TextScreen s;
    s.setColour(15 + 16, 4);
    s.placeCursor(2, 2);
    s.printText("A");
    // Colour 31 is 15 plus 16 for blinking, which becomes the top bit; background 4 goes into bits
    // 4 to 6, giving 0xCF.
    EXPECT_EQ(s.cell(0, 2, 2).attribute, 0x80 | 0x40 | 0x0F);
    // An argument left unchanged keeps the current colour.
    s.setColour(TextScreen::KEEP, 1);
    EXPECT_EQ(s.foreground(), 31);
    EXPECT_EQ(s.background(), 1);

    // The first argument is the page written to, so page 0 keeps its A through the clear.
    s.selectPages(1, 0);
    s.clearScreen();
    s.printText("B");
    EXPECT_EQ(s.cell(1, 1, 1).character, 'B');
    EXPECT_EQ(s.cell(0, 2, 2).character, 'A');
    // Cleared cells take the current colours without the blink bit: 31 on 1 gives 0x1F, not 0x9F.
    EXPECT_EQ(s.cell(1, 25, 80).attribute, 0x1F);

    EXPECT_EQ(s.paletteEntry(6), 20);  // brown, as the adapter starts
    EXPECT_TRUE(s.setPalette(1, 17));
    EXPECT_EQ(s.paletteEntry(1), 17);
    s.setProgrammablePalette(false);
    // A refused change leaves the entry at the 17 set before.
    EXPECT_FALSE(s.setPalette(1, 3));
    EXPECT_EQ(s.paletteEntry(1), 17);
}

} // namespace
