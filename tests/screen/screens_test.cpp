/*
 * Runs the drawing operations of a player without a drive on the virtual platform, then reads back
 * characters and attributes cell by cell from pages 0 and 1. Characters are compared as UTF-8
 * strings and colours as lists of attribute runs, so a wrongly coloured blank is noticed too. What
 * stands on the message line only during a wait is caught by the platform's checkpoint callback,
 * which must be set before the drawing call, because that call returns only after the wait. Waits
 * are measured on the platform clock, and keys are queued on it beforehand.
 */
#include <optional>

#include "screen_fixture.h"

using namespace talv;

namespace {

using namespace screen_test;

constexpr uint8_t PAPER = colour(Colours::backColour, Colours::paperAttribute);
constexpr uint8_t INK_ON_PAPER = colour(Colours::inkAttribute, Colours::paperAttribute);
constexpr uint8_t TEXT = colour(Colours::textColour, Colours::backColour);
// With paper as the foreground, the half blocks on a box's first and last row continue the paper
// around it, so the black starts and ends in mid-row.
constexpr uint8_t BOX = colour(Colours::paperAttribute, Colours::backColour);
constexpr uint8_t BLACK = colour(Colours::backColour, Colours::backColour);
constexpr uint8_t FRAME = colour(Colours::dimColour, Colours::backColour);

class ScreensTest : public ScreenFixture {
protected:
    // What row 2 showed at the first wait, before holdStatusLine blanks it.
    std::optional<std::string> statusAtWait;
    // Filled together with statusAtWait, one attribute per column, so index 0 is column 1; read it
    // only after checking that statusAtWait has a value.
    std::vector<uint8_t> statusColoursAtWait;

    // Takes one snapshot at the first wait and ignores later ones, when the line may already have
    // been cleared. Resetting statusAtWait arms it again.
    void watchStatusLine()
    {
        platform.checkpoint = [this] {
            if (statusAtWait) return;
            statusAtWait = text(STATUS_ROW, 1, 80);
            statusColoursAtWait = attrs(STATUS_ROW, 1, 80);
        };
    }
};

using MainScreenTest = ScreensTest;
using HelpPageTest = ScreensTest;

TEST_F(MainScreenTest, TitleRuleHeadingsBoxesFrameAndLowerScreen)
{
    // Starts from a different digit colour, so the check after drawing shows that the main screen
    // sets it back to the text colour.
    player.state.colours.digitColour = Colours::yellowColour;
    const double start = platform.clock().now();
    player.drawMainScreen();

    EXPECT_EQ(player.state.colours.digitColour, Colours::textColour);
    EXPECT_NEAR(platform.clock().now() - start, 2.0, 0.05) << "the finished screen stands two seconds";

    EXPECT_EQ(text(1, 1, 80), repeat(80, "═"));
    EXPECT_EQ(attrs(1, 1, 80), runs({{80, PAPER}}));

    // The message line is black with the title; the empty ruler and scale.
    const std::string title = "TALVERN Compact Disc Player     ZT-9";
    const uint8_t cleared = colour(Colours::paperAttribute, Colours::backColour);
    EXPECT_EQ(text(STATUS_ROW, 1, 80), "    " + title + std::string(40, ' '));
    EXPECT_EQ(attrs(STATUS_ROW, 1, 80), runs({{4, cleared}, {36, TEXT}, {40, cleared}}));
    EXPECT_EQ(text(RULER_ROW, 1, 80), repeat(80, "■"));
    EXPECT_EQ(attrs(RULER_ROW, 1, 80), runs({{80, FRAME}}));
    EXPECT_EQ(text(SCALE_ROW, 1, 80), "  " + repeat(76, "─") + "  ");
    EXPECT_EQ(attrs(SCALE_ROW, 1, 80), runs({{80, PAPER}}));

    // The empty digit box.
    EXPECT_EQ(text(6, 3, 43), repeat(41, "▀"));
    for (int row = 7; row <= 9; ++row) EXPECT_EQ(text(row, 3, 43), std::string(41, ' '));
    EXPECT_EQ(text(10, 3, 43), repeat(41, "▄"));
    for (int row = 6; row <= 10; ++row) EXPECT_EQ(attrs(row, 3, 43), runs({{41, BOX}})) << "row " << row;

    EXPECT_EQ(text(HEADER_ROW, 1, 45), "      Track    Index     Minute    Second    ");
    EXPECT_EQ(attrs(HEADER_ROW, 1, 45), runs({{6, PAPER}, {35, INK_ON_PAPER}, {4, PAPER}}));

    // The totals box with its labels; the totals are written once a disc is read.
    EXPECT_EQ(text(6, 44, 56), repeat(13, "▀"));
    // The five blank columns in front leave room for two-digit totals at columns 46 and 47.
    EXPECT_EQ(text(7, 44, 56), "     Tracks  ");
    EXPECT_EQ(text(8, 44, 56), "     Minutes ");
    EXPECT_EQ(text(9, 44, 56), "     Seconds ");
    EXPECT_EQ(text(10, 44, 56), repeat(13, "▄"));
    EXPECT_EQ(attrs(6, 44, 56), runs({{13, BOX}}));
    EXPECT_EQ(attrs(7, 44, 56), runs({{5, BOX}, {6, TEXT}, {2, BOX}}));
    EXPECT_EQ(attrs(8, 44, 56), runs({{5, BOX}, {7, TEXT}, {1, BOX}}));
    EXPECT_EQ(attrs(9, 44, 56), runs({{5, BOX}, {7, TEXT}, {1, BOX}}));
    EXPECT_EQ(attrs(10, 44, 56), runs({{13, BOX}}));

    // Paper around the scale line and the boxes.
    for (int row = 4; row <= 10; ++row)
        for (int column : {1, 2, 79, 80}) {
            EXPECT_EQ(text(row, column, column), " ");
            EXPECT_EQ(attr(row, column), PAPER) << row << "," << column;
        }

    // The dark-grey frame around the queue and legend lines.
    for (int row = 11; row <= 12; ++row) {
        EXPECT_EQ(text(row, 1, 80), "  █" + repeat(74, " ") + "█  ");
        EXPECT_EQ(attrs(row, 1, 80), runs({{2, BLACK}, {1, FRAME}, {74, BLACK}, {1, FRAME}, {2, BLACK}}));
    }
    EXPECT_EQ(text(13, 1, 80), "  █" + repeat(74, "▄") + "█  ");
    EXPECT_EQ(attrs(13, 1, 80), runs({{2, BLACK}, {76, FRAME}, {2, BLACK}}));

    // The key panel on black, the space-bar cap, and black below.
    for (int row = 14; row <= 16; ++row) {
        EXPECT_EQ(attrs(row, 1, 3), runs({{2, BLACK}, {1, colour(Colours::textColour, Colours::paperAttribute)}}));
        EXPECT_EQ(attrs(row, 79, 80), runs({{2, BLACK}}));
    }
    EXPECT_EQ(text(14, 4, 8), repeat(5, "▀"));
    for (int row = 17; row <= 19; ++row) {
        EXPECT_EQ(attrs(row, 1, 27), runs({{27, BLACK}}));
        EXPECT_EQ(attrs(row, 28, 28), runs({{1, PAPER}}));
        EXPECT_EQ(attrs(row, 53, 80), runs({{1, PAPER}, {27, BLACK}}));
    }
    // The cap spans columns 28 to 53; the middle of its 26 columns lies between 40 and 41, where
    // the two half blocks stand.
    EXPECT_EQ(text(18, 40, 41), "▌▌");
    for (int row = 20; row <= 25; ++row) {
        EXPECT_EQ(text(row, 1, 80), std::string(80, ' '));
        EXPECT_EQ(attrs(row, 1, 80), runs({{80, BLACK}})) << "row " << row;
    }
}

// The two-second wait may look for a key but must not read it, so that a key typed over the
// finished screen still reaches whoever reads keys next.
TEST_F(MainScreenTest, AKeyEndsTheStandingTimeAndStaysUnread)
{
    const double start = platform.clock().now();
    platform.type(start + 0.5, "x");
    player.drawMainScreen();
    EXPECT_LT(platform.clock().now() - start, 0.6);
    EXPECT_TRUE(platform.keyPending());
}

TEST_F(ScreensTest, ClearedDiscDisplayHasAnEmptyDigitBoxAndForgetsTheDiscContent)
{
    // The flags start true, so the neutral colour checked on row 18 shows that the disc content
    // was dropped; the flags themselves are not read back.
    player.state.picture.shown = true;
    player.state.disc.discHasAudio = true;
    player.state.disc.discHasData = true;
    player.discLoading.clearDiscDisplay();

    EXPECT_EQ(text(8, 2, 44), " " + std::string(41, ' ') + " ");
    // 0x07 is what a fresh screen holds in cells that were not written: columns 2 and 44 show that
    // the box stops at 3 and 43.
    EXPECT_EQ(attrs(8, 2, 44), runs({{1, 0x07}, {41, BOX}, {1, 0x07}}));
    // The disc line of the drive picture is recoloured to match: neither
    // audio nor data.
    EXPECT_EQ(attrs(18, 5, 25), runs({{21, colour(Colours::backColour, Colours::textColour)}}));
}

TEST_F(ScreensTest, InfoBoxKeepsToItsColumns)
{
    // A box at column 57 with width 22 ends at 57 + 22 - 1 = 78, so its rows are read from 56 to
    // 79 to catch a cell too many on either side.
    player.screens.drawInfoBox(57, 22);
    EXPECT_EQ(text(6, 56, 79), " " + repeat(22, "▀") + " ");
    EXPECT_EQ(text(8, 56, 79), std::string(24, ' '));
    EXPECT_EQ(text(10, 56, 79), " " + repeat(22, "▄") + " ");
    EXPECT_EQ(attrs(8, 56, 79), runs({{1, 0x07}, {22, BOX}, {1, 0x07}}));
    EXPECT_EQ(text(5, 57, 78) + text(11, 57, 78), std::string(44, ' '));
    // A blank drawn in box colours would pass the text check above, so the attribute has to show
    // that row 11 is untouched.
    EXPECT_EQ(attrs(11, 57, 58), runs({{2, 0x07}}));
}

TEST_F(HelpPageTest, HelpIsDrawnOnPageOneAndTheMainScreenOnPageZero)
{
    player.drawStartScreens();
    // The help text goes to page 1, so both page settings must be back at 0 afterwards, or later
    // drawing would land on the hidden page.
    EXPECT_EQ(screen().activePage(), 0);
    EXPECT_EQ(screen().visiblePage(), 0);

    const char* lines[25] = {
        "  Keys       Operating Functions",
        "",
        "  F1  E A    Eject  Accept disc",
        "  F2         Stop",
        "  F3   P     Play in active mode - Section repeat, etc.",
        "  F4  F9     Track skip reverse/forward",
        "  F5  F8     Minute skip",
        "  F6  F7     Skip 10 seconds",
        "  F10  L     Audio channel select",
        "  F11  B     Begin mark for track/section repeat",
        "  F12  F     Finish mark",
        "  1-9        First digit of starting track number",
        "  SPACEBAR   Pause/release",
        "  CURSOR     Slidecue play - Cursor left/right & down",
        "    D        Drives: 0-9  Drives  Show  Esc",
        "    G        Get Times-Track Elapsed/Remain/Disc Elapsed/Remain",
        "    Y        Yet-track scale on/off during track time",
        "  R   S      Repeat: track/time/normal  Section: repeat on/normal",
        "  C   W      Cue to track begin   Walk through tracks",
        "  /   K      Shuffleplay  Kick set L/R channels",
        "  M T O      Manage Que   Toggle Que on/off  Options",
        "  Q   U      Quit - exit with drive locked  Unlock",
        "  V Z X      Version/reset color  Z X color(EGA/VGA) dn/up(0-63)",
        "             Set startup Drive/Paper/Ink: SET TALV= D0 P42 I63",
        "",
    };
    for (int row = 1; row <= 25; ++row) {
        std::string expected = lines[row - 1];
        expected.resize(80, ' ');
        EXPECT_EQ(text(row, 1, 80, 1), expected) << "row " << row;
        EXPECT_EQ(attrs(row, 1, 80, 1), runs({{80, INK_ON_PAPER}})) << "row " << row;
    }
    EXPECT_EQ(text(1, 1, 80, 0), repeat(80, "═"));
}

TEST_F(HelpPageTest, ShowsForTwentySecondsOrUntilAKeyAndHidesTheLegend)
{
    player.drawStartScreens();
    struct Case {
        double keyAfter;  // 0: no key
        double shownFor;
    } cases[] = {{0, 20.0}, {3.0, 3.0}};
    for (const Case& c : cases) {
        // Showing the help page blanks the legend, so each case puts it back first; otherwise its
        // removal could not be seen.
        player.messageLine.showKeyLegend();
        ASSERT_EQ(text(PROMPT_ROW, 6, 7), "F1");
        const TextScreen::Page mainBefore = screen().page(0);
        std::vector<int> visibleDuring;
        platform.checkpoint = [&] { visibleDuring.push_back(screen().visiblePage()); };
        const double start = platform.clock().now();
        if (c.keyAfter > 0) platform.type(start + c.keyAfter, "G");

        player.screens.showHelpPage();

        // The callback refers to visibleDuring, which ends with this pass of the loop, so it is
        // removed before another wait can call it.
        platform.checkpoint = nullptr;
        EXPECT_NEAR(platform.clock().now() - start, c.shownFor, 0.05);
        ASSERT_FALSE(visibleDuring.empty());
        for (int page : visibleDuring) EXPECT_EQ(page, 1);
        EXPECT_EQ(screen().activePage(), 0);
        EXPECT_EQ(screen().visiblePage(), 0);
        EXPECT_EQ(text(PROMPT_ROW, 6, 77), std::string(72, ' '));
        // Page 0 is untouched but for the legend line.
        for (int row = 1; row <= 25; ++row) {
            if (row == PROMPT_ROW) continue;
            EXPECT_EQ(screen().page(0)[size_t(row - 1)], mainBefore[size_t(row - 1)]) << "row " << row;
        }
        if (c.keyAfter > 0) {
            EXPECT_TRUE(platform.keyPending()) << "the key is left for the dispatcher";
            EXPECT_EQ(platform.readKey(), "G");
        }
    }
}

TEST_F(ScreensTest, DriveInfoShowsTypeRevisionAndPrintableBytes)
{
    struct Case {
        int16_t type, revision;
        // For type 0 the ten characters of "* unknown " stand where bytes 42 to 51, P to Y, would
        // show, so the closing Z is still byte 52.
        std::string shown;  // row 2 from column 3
    } cases[] = {
        {0, 10, "Type: 0  Rev: 10  ABCDEFGHIJKLMNOPQRSTUVWXYZ B DEFGHIJKLMNO* unknown Z"},
        {5, 2, "Type: 5  Rev: 2  ABCDEFGHIJKLMNOPQRSTUVWXYZ B DEFGHIJKLMNOPQRSTUVWXYZ"},
    };
    for (const Case& c : cases) {
        // Bytes count from 1 and run twice through the alphabet: byte 26 is Z, byte 27 would be A
        // again and byte 52 is Z.
        for (int i = 1; i <= 52; ++i) player.ioctlQueries.driveBytes[size_t(i)] = int16_t('A' + (i - 1) % 26);
        // Bytes 27 and 29 replace the second A and C and are expected as blanks, which leaves a
        // lone B between them.
        player.ioctlQueries.driveBytes[27] = 7;    // below 32
        player.ioctlQueries.driveBytes[29] = 255;  // above 254
        player.state.report.model.type = c.type;
        player.state.report.model.revision = c.revision;
        // Without the reset, the second case would still hold the snapshot of the first.
        statusAtWait.reset();
        watchStatusLine();
        const double start = platform.clock().now();

        player.screens.showDriveInfo();

        ASSERT_TRUE(statusAtWait);
        std::string expected = c.shown;
        expected.resize(78, ' ');
        EXPECT_EQ(statusAtWait->substr(2), expected) << "type " << c.type;
        const int written = int(c.shown.size());
        EXPECT_EQ(std::vector<uint8_t>(statusColoursAtWait.begin() + 2, statusColoursAtWait.begin() + 2 + written),
                  runs({{written, TEXT}}));
        // Held for four seconds, then the message line is black again.
        EXPECT_NEAR(platform.clock().now() - start, 4.0, 0.05);
        EXPECT_EQ(text(STATUS_ROW, 1, 80), std::string(80, ' '));
        EXPECT_EQ(attrs(STATUS_ROW, 1, 80), runs({{80, colour(Colours::paperAttribute, Colours::backColour)}}));
    }
}

TEST_F(ScreensTest, CreditLine)
{
    watchStatusLine();
    player.screens.showCreditLine();
    ASSERT_TRUE(statusAtWait);
    EXPECT_EQ(statusAtWait->substr(0, 23), "     The Cobaltsparrow ");
    // Index 4 is column 5, so the run of 18 takes in the blank before the 17 characters of text.
    EXPECT_EQ(std::vector<uint8_t>(statusColoursAtWait.begin() + 4, statusColoursAtWait.begin() + 22),
              runs({{18, TEXT}}));
    EXPECT_EQ(text(STATUS_ROW, 1, 80), std::string(80, ' '));
}

} // namespace
