#include <set>

#include "rig/discs.h"
#include "rig/rig.h"
#include "screen_fixture.h"

using namespace talv;

namespace {

using namespace screen_test;

// Three tracks: 0:02 (248 s), 4:10.37, 9:00; lead-out 12:30.
VirtualDisc threeTracks() { return makeDisc({{0, 2, 0}, {4, 10, 37}, {9, 0, 0}}, {12, 30, 0}); }

bool playing(Rig& rig) { return rig.loopRunning() && rig.drive().playing(); }

std::string two(int v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); }

// The first track's length in whole seconds: 4:10 less 0:02.
constexpr int FIRST_TRACK_SECONDS = 248;

// What the clock must show for the last Q report in the given mode, while
// the first track plays.
std::string expectedClock(const Rig& rig, int mode)
{
    const rig_requests::QReport q = rig.lastQReport().value();
    std::string head = two(BigDigits::bcdToDecimal(q.track)) + " " + two(BigDigits::bcdToDecimal(q.index)) + " ";
    int m = 0, s = 0;
    switch (mode) {
    case 0: m = q.trackMinute, s = q.trackSecond; break;
    case 1: {
        int left = FIRST_TRACK_SECONDS - q.trackSeconds();
        m = left / 60, s = left % 60;
        break;
    }
    case 2: m = q.discMinute, s = q.discSecond; break;
    default: {
        int left = 12 * 60 + 30 - q.discSeconds();
        m = left / 60, s = left % 60;
        break;
    }
    }
    return head + two(m) + " " + two(s);
}

TEST(BigDigitsPlaying, ClockRulerAndScaleFollowThePlayInEveryTimeMode)
{
    Rig rig;
    rig.load(oneDrive(driveWith(threeTracks())));
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    // The totals of the disc, and its thirteen minutes lit on the ruler.
    EXPECT_EQ(rig.text(7, 46, 47) + rig.text(8, 46, 47) + rig.text(9, 46, 47), " 31230");
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(rig.foreground(3, column), column == 1 ? Colours::greenColour : column <= 13 ? 7 : 8) << column;

    rig.runFor(70);
    const TextScreen& screen = rig.platform.screen();
    EXPECT_EQ(bigClockOf(screen), expectedClock(rig, 0));
    ASSERT_TRUE(rig.lastQReport());
    EXPECT_EQ(rig.lastQReport()->track, 0x01);
    EXPECT_EQ(rig.lastQReport()->trackMinute, 1) << "a minute into track 1";
    // Minute 1 carries the marker; minute 0 is a lit cell again.
    const std::string markerAtMinute1{char(254), char(4), char(254)};
    EXPECT_EQ(rig.text(3, 1, 3), markerAtMinute1);
    EXPECT_EQ(rig.foreground(3, 1), 7);
    // The scale mark: (elapsed * 10 + 5) / (2480 / 74 = 33).
    const int elapsed = rig.lastQReport()->trackSeconds();
    const int markColumn = (elapsed * 10 + 5) / 33 + 3;
    for (int column = 3; column <= 78; ++column)
        EXPECT_EQ(rig.foreground(4, column), column == markColumn ? Colours::scaleMarkColour : 0) << column;

    for (int mode : {1, 2, 3}) {
        rig.type(rig.now() + 0.5, "G");
        rig.runFor(3);
        // The four modes show four different clocks here, so the clock
        // tells which mode G has reached.
        std::set<std::string> clocks;
        for (int m = 0; m <= 3; ++m) clocks.insert(expectedClock(rig, m));
        ASSERT_EQ(clocks.size(), 4u);
        EXPECT_EQ(bigClockOf(screen), expectedClock(rig, mode)) << "mode " << mode;
    }
    // In disc time the scale shows no mark; Y brings track time and the mark back.
    for (int column = 3; column <= 78; ++column) EXPECT_EQ(rig.foreground(4, column), 0) << column;
    rig.type(rig.now() + 0.5, "Y");
    rig.runFor(3);
    EXPECT_EQ(bigClockOf(screen), expectedClock(rig, 0));
    int marks = 0;
    for (int column = 3; column <= 78; ++column) marks += rig.foreground(4, column) == Colours::scaleMarkColour;
    EXPECT_EQ(marks, 1);
}

TEST(HelpPagePlaying, HelpStandsOverThePlayUntilAKeyAndTheClockCatchesUp)
{
    Rig rig;
    rig.load(oneDrive(driveWith(threeTracks())));
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    rig.runFor(5);
    rig.type(rig.now() + 0.5, "H");
    ASSERT_TRUE(rig.runUntil([&] { return rig.platform.screen().visiblePage() == 1; }, 5));
    EXPECT_EQ(rig.text(1, 1, 33), "  Keys       Operating Functions ");
    const std::string frozen = bigClockOf(rig.platform.screen());
    rig.runFor(5);
    EXPECT_EQ(bigClockOf(rig.platform.screen()), frozen) << "no position update while the help page shows";

    // A key ends the help page long before its twenty seconds.
    const double keyAt = rig.now() + 0.5;
    rig.type(keyAt, "x");
    ASSERT_TRUE(rig.runUntil([&] { return rig.platform.screen().visiblePage() == 0; }, 5));
    EXPECT_LT(rig.now() - keyAt, 0.5);
    rig.runFor(2);
    EXPECT_NE(bigClockOf(rig.platform.screen()), frozen);
    EXPECT_EQ(bigClockOf(rig.platform.screen()), expectedClock(rig, 0));
    EXPECT_EQ(rig.text(12, 6, 77), std::string(72, ' ')) << "the legend is gone";
}

} // namespace
