/*
 * Checks the large digits on rows 7-9, the arithmetic behind them and the ruler and scale places
 * worked out with them, by reading cells and fields back. Position tests feed raw report bytes
 * through report(), then updatePositionDisplay() turns the stored report into the clock, the ruler
 * minute and the scale position. The cases of one test share a player, so each sets again the
 * fields its result depends on. Cells painted with 'x' beforehand show afterwards whether drawing
 * touched them.
 */
#include "screen_fixture.h"

using namespace talv;

namespace {

using namespace screen_test;

class BigDigitsTest : public ScreenFixture {
protected:
    BigDigits& digits = player.bigDigits;

    // Both ends are included, hence the + 1: columns 6 to 12 take seven characters. Colour 5 on 6
    // stays set afterwards, so a test that draws digits directly sets its own colour first.
    void fill(int row, int from, int to, char c)
    {
        player.display.setColour(5, 6);
        player.display.printAt(row, from, std::string(size_t(to - from + 1), c));
    }

    // Track 12 of 200 seconds (scale divisor 2000 / 74 = 27) playing at 1:05,
    // disc time 10:00, on a disc of 45:30.
    void setUpPlay()
    {
        player.state.disc.trackTable[12].lengthSeconds = 200;
        player.state.disc.trackTable[12].scaledLength = 27;
        // Track 9 stands ready for a change of track: 61 s gives 610 / 74 = 8 after truncation.
        player.state.disc.trackTable[9].lengthSeconds = 61;
        player.state.disc.trackTable[9].scaledLength = 8;
        // 45:30 in seconds, 45 * 60 + 30; disc remaining time is counted down from it.
        player.playPosition.discSeconds = 2730;
        digits.discMinutes = 45;
        // The track byte is BCD, so 0x12 means entry 12 of the table, while the minutes and
        // seconds are plain numbers.
        report(0x01, 0x12, 0x01, 1, 5, 10, 0);
    }

    // The casts are required because a braced list does not allow narrowing from int. They keep
    // the low eight bits, so arguments must lie within 0-255.
    void report(int controlAdr, int track, int index, int trackMinute, int trackSecond, int discMinute, int discSecond)
    {
        // Bytes 6 and 10 are the frames, byte 7 is not used here.
        player.ioctlQueries.showPosition(decodePositionReport({uint8_t(controlAdr), uint8_t(track), uint8_t(index),
                                                          uint8_t(trackMinute), uint8_t(trackSecond), 0, 0,
                                                          uint8_t(discMinute), uint8_t(discSecond), 0}));
    }

    // The mode and its two flags must agree, so they are set together: modes 0 and 1 show track
    // time, 2 and 3 disc time, and the odd ones count down. Setting them here reaches a mode
    // without stepping through cycleTimeMode().
    void setMode(int mode)
    {
        digits.timeMode = TimeMode(mode);
        digits.trackTime = mode <= 1;
        digits.remainingTime = mode == 1 || mode == 3;
    }
};

// Each digit is drawn once as tens and once as units, since d = 3 draws 36 and d = 6 draws 63. A
// pair at column 6 fills columns 6-8 and 10-12, so the 'x' in columns 5, 9 and 13 must survive.
TEST_F(BigDigitsTest, EveryDigitHasItsShapeAndTheGapColumnIsNeverWritten)
{
    for (int d = 0; d <= 9; ++d) {
        fill(7, 1, 20, 'x');
        fill(8, 1, 20, 'x');
        fill(9, 1, 20, 'x');
        player.display.setColour(Colours::textColour, Colours::backColour);
        digits.drawDigitPair(d, 9 - d, 6);
        EXPECT_EQ(bigDigits(6), std::to_string(d) + std::to_string(9 - d));
        for (int row = 7; row <= 9; ++row) {
            EXPECT_EQ(text(row, 5, 5) + text(row, 9, 9) + text(row, 13, 13), "xxx") << "digit " << d;
            EXPECT_EQ(attrs(row, 6, 8), runs({{3, colour(7, 0)}}));
        }
        EXPECT_EQ(screen().cursorRow(), 10);
        EXPECT_EQ(screen().cursorColumn(), 1);
    }
}

// Such values do reach the drawing: splitDecimal(100) gives tens of 10, and splitDecimal(-5) gives
// units of -5.
TEST_F(BigDigitsTest, DigitOutsideZeroToNineLeavesItsPlaceAsItWas)
{
    for (int row = 7; row <= 9; ++row) fill(row, 6, 12, 'x');
    digits.drawDigitPair(10, -1, 6);
    for (int row = 7; row <= 9; ++row) EXPECT_EQ(text(row, 6, 12), "xxxxxxx");
}

TEST_F(BigDigitsTest, NumberSplits)
{
    // The expected parts follow C++ division, which truncates toward zero: -75 splits into -7 and
    // -5, not -8 and 5.
    struct Case {
        int16_t value;
        int16_t tens, units;
    } decimals[] = {{42, 4, 2}, {7, 0, 7}, {100, 10, 0}, {-5, 0, -5}, {-75, -7, -5}};
    for (const Case& c : decimals) {
        const DigitPair split = BigDigits::splitDecimal(c.value);
        EXPECT_EQ(split.tens, c.tens) << c.value;
        EXPECT_EQ(split.units, c.units) << c.value;
    }
    // Each nibble is taken as it is, without a check for 0-9, so 0xAA becomes 10 * 10 + 10 = 110.
    // The lead-out test below relies on that number.
    struct BcdCase {
        int16_t bcd;
        int16_t tens, units, decimal;
    } bcds[] = {{0x09, 0, 9, 9}, {0x12, 1, 2, 12}, {0x25, 2, 5, 25}, {0x99, 9, 9, 99}, {0xAA, 10, 10, 110}};
    for (const BcdCase& c : bcds) {
        const DigitPair split = BigDigits::splitBcd(c.bcd);
        EXPECT_EQ(split.value(), c.decimal) << c.bcd;
        EXPECT_EQ(split.tens, c.tens) << c.bcd;
        EXPECT_EQ(split.units, c.units) << c.bcd;
        EXPECT_EQ(BigDigits::bcdToDecimal(c.bcd), c.decimal);
    }
}

TEST_F(BigDigitsTest, IdleTimeBlinksZerosAndTotalsReplaceThemSteady)
{
    digits.showIdleTime();
    EXPECT_EQ(bigClock(), "00 00 00 00");
    // These are the left columns of the eight digits; the middle column of each is sampled. 0x80
    // is the blink bit of a text-mode attribute.
    for (int column : {6, 10, 16, 20, 26, 30, 36, 40})
        for (int row = 7; row <= 9; ++row) EXPECT_EQ(attr(row, column + 1), 0x80 | colour(7, 0)) << column;

    digits.showDiscTotals();
    EXPECT_EQ(bigClock(), "00 00 00 00");  // an empty disc: all totals 0
    // Idle time and empty totals read the same as text, so only the missing blink bit proves that
    // the totals were drawn.
    EXPECT_EQ(attr(7, 7), colour(7, 0));
}

TEST_F(BigDigitsTest, DiscTotals)
{
    struct Case {
        int16_t highestTrack, minute, second, discMinutes;
        const char* clock;
        // Track, minute and second stand one below the other, two cells each and padded with a
        // space: 5, 3 and 7 read as " 5 3 7", while the clock pads with zeros.
        const char* totals;  // rows 7-9, columns 46-47
        // Minute 0 has the first cell, so the count is discMinutes + 1: 3 lights 4 cells and 79
        // lights all 80.
        int litCells;
    } cases[] = {
        {99, 80, 12, 79, "99 00 80 12", "998012", 80},  // marker and lit ruler held at minute 79
        {5, 3, 7, 3, "05 00 03 07", " 5 3 7", 4},
    };
    for (const Case& c : cases) {
        // The ruler is dimmed and the digits set blinking again for each case; otherwise the 80
        // cells lit by the first would still be lit in the second, which expects 4.
        player.display.setColour(Colours::dimColour, Colours::backColour);
        player.display.printAt(RULER_ROW, 1, std::string(80, char(254)));
        digits.showIdleTime();
        player.state.disc.highestTrack = c.highestTrack;
        player.state.disc.leadOut = {c.minute, c.second, 40};
        digits.discMinutes = c.discMinutes;
        digits.showDiscTotals();

        EXPECT_EQ(bigClock(), c.clock);
        EXPECT_EQ(attr(8, 27), colour(7, 0)) << "steady, not blinking";
        EXPECT_EQ(text(7, 46, 47) + text(8, 46, 47) + text(9, 46, 47), c.totals);
        EXPECT_EQ(attrs(7, 46, 47), runs({{2, colour(7, 0)}}));
        EXPECT_EQ(text(RULER_ROW, 1, 80), repeat(80, "■"));
        EXPECT_EQ(attrs(RULER_ROW, 1, 80), runs({{c.litCells, colour(7, 0)}, {80 - c.litCells, colour(8, 0)}}));
    }
}

TEST_F(BigDigitsTest, PositionInEachTimeMode)
{
    struct Case {
        int mode;
        const char* clock;
        int16_t scalePosition;  // 24 = (65 * 10 + 5) / 27; 7 = left as it was
    } cases[] = {
        {0, "12 01 01 05", 24},  // track elapsed
        {1, "12 01 02 15", 24},  // track remaining: 200 - 65 = 135
        {2, "12 01 10 00", 7},   // disc elapsed
        {3, "12 01 35 30", 7},   // disc remaining: 2730 - 600 = 1830
    };
    for (const Case& c : cases) {
        setUpPlay();
        setMode(c.mode);
        // 0 differs from the reported track, so the update takes up track 12 anew and fetches its
        // length and divisor.
        digits.shownTrackBcd = 0;
        digits.scalePosition = 7;
        digits.updatePositionDisplay();

        EXPECT_EQ(bigClock(), c.clock) << "mode " << c.mode;
        EXPECT_EQ(attr(9, 41), colour(7, 0));
        EXPECT_EQ(digits.currentTrack, 12);
        EXPECT_EQ(digits.currentTrackSeconds, 200);
        EXPECT_EQ(digits.currentScaleDivisor, 27);
        EXPECT_EQ(digits.rulerMinute, 10);
        EXPECT_EQ(digits.scalePosition, c.scalePosition) << "mode " << c.mode;
        if (c.mode <= 1) {
            EXPECT_EQ(digits.trackElapsedSeconds, 65);
        }
        if (c.mode == 3) {
            EXPECT_EQ(digits.discElapsedSeconds, 600);
        }
        // Minute 10 is in column 11, because minute 0 is in column 1.
        EXPECT_EQ(text(RULER_ROW, 11, 11), "♦");
        // The update ends in the digit colour on paper.
        EXPECT_EQ(screen().foreground(), Colours::textColour);
        EXPECT_EQ(screen().background(), Colours::paperAttribute);
    }
}

TEST_F(BigDigitsTest, TrackCellIsDrawnOnlyWhenTheTrackChanges)
{
    setUpPlay();
    digits.updatePositionDisplay();
    // Both cells are overwritten while the report stays the same: the track cell must keep its
    // 'x', the index must come back.
    fill(7, 6, 12, 'x');
    fill(7, 16, 22, 'x');
    digits.updatePositionDisplay();
    EXPECT_EQ(text(7, 6, 12), "xxxxxxx");
    EXPECT_EQ(bigDigits(16), "01") << "the index is drawn on every update";

    report(0x01, 0x09, 0x02, 0, 3, 14, 2);
    digits.updatePositionDisplay();
    EXPECT_EQ(bigClock(), "09 02 00 03");
    EXPECT_EQ(digits.currentTrack, 9);
    EXPECT_EQ(digits.currentTrackSeconds, 61);
    EXPECT_EQ(digits.currentScaleDivisor, 8);
}

TEST_F(BigDigitsTest, LeadOutReportKeepsTheLastTrackLengths)
{
    setUpPlay();
    digits.updatePositionDisplay();
    // A length of 999 would show up below if the lead-out were looked up in entry 100.
    player.state.disc.trackTable[100].lengthSeconds = 999;
    report(0x01, 0xAA, 0x01, 0, 0, 45, 30);
    digits.updatePositionDisplay();
    EXPECT_EQ(digits.shownTrackBcd, 0xAA);
    EXPECT_EQ(digits.currentTrack, 110);
    EXPECT_EQ(digits.currentTrackSeconds, 200);
    EXPECT_EQ(digits.currentScaleDivisor, 27);
    EXPECT_EQ(bigDigits(6), "12") << "a non-BCD track byte draws no glyph";
}

TEST_F(BigDigitsTest, DiscTimeBeyondTheRulerHoldsOnlyTheMarker)
{
    setUpPlay();
    digits.discMinutes = 79;
    setMode(2);
    report(0x01, 0x12, 0x01, 3, 0, 80, 12);
    digits.updatePositionDisplay();
    EXPECT_EQ(bigDigits(26) + bigDigits(36), "8012");
    EXPECT_EQ(digits.rulerMinute, 79);
    EXPECT_EQ(text(RULER_ROW, 80, 80), "♦");

    // A hundred minutes and more, or a negative remaining time, leave the
    // tens place as it was.
    setMode(1);
    report(0x01, 0x12, 0x01, 3, 25, 80, 12);  // 205 s into a 200 s track
    // Columns 40-42 hold the units of the seconds. Blanking them makes an undrawn digit read as a
    // space and not as the 2 left from 80:12.
    for (int row = 7; row <= 9; ++row) fill(row, 40, 42, ' ');
    digits.updatePositionDisplay();
    EXPECT_EQ(bigDigits(26) + bigDigits(36), "000 ") << "-5 s: tens 0, units -5 not drawn";
}

TEST_F(BigDigitsTest, TrackScalePosition)
{
    // 3300 s is too long for the 16-bit scale arithmetic: 33000 wraps.
    const int16_t wrappedDivisor = int16_t(int16_t(int32_t(3300) * 10) / 74);
    // 33000 wraps to 33000 - 65536 = -32536, and dividing by 74 truncates to -439.
    ASSERT_LE(wrappedDivisor, 0);
    struct Case {
        int16_t divisor;
        int trackMinute, trackSecond;
        int mode;
        bool scaleOn;
        int16_t expected;  // 30 = left as it was
    } cases[] = {
        {6, 0, 0, 0, true, 0},
        {27, 1, 5, 1, true, 24},
        {27, 4, 10, 0, true, 75},  // past the end: held at 75
        {wrappedDivisor, 20, 0, 0, true, 30},
        {0, 1, 0, 0, true, 30},
        {27, 1, 5, 0, false, 30},
        {27, 1, 5, 2, true, 30},
    };
    // The place is (seconds * 10 + 5) / divisor, held at 75: 0 s gives 5 / 6 = 0, and 250 s gives
    // 2505 / 27 = 92, hence 75. A divisor of zero or less, a scale that is off and a disc time
    // mode each leave the 30 set below.
    for (const Case& c : cases) {
        player.state.disc.trackTable[3].scaledLength = c.divisor;
        player.state.disc.trackTable[3].lengthSeconds = 200;
        report(0x01, 0x03, 0x01, c.trackMinute, c.trackSecond, 5, 0);
        setMode(c.mode);
        digits.scaleOn = c.scaleOn;
        digits.shownTrackBcd = 0;
        digits.scalePosition = 30;
        digits.updatePositionDisplay();
        EXPECT_EQ(digits.scalePosition, c.expected) << "divisor " << c.divisor << " mode " << c.mode;
    }
}

TEST_F(BigDigitsTest, ControlAndCopyIndicators)
{
    struct Case {
        int controlAdr;
        const char* row7;
        const char* row9;
    } cases[] = {
        {0x01, " ", " "}, {0x41, "*", " "}, {0x11, "·", " "}, {0x21, " ", "·"},
        {0x81, " ", " "}, {0xC1, "≡", " "}, {0x61, "*", "·"}, {0x51, " ", " "},
    };
    setUpPlay();
    for (const Case& c : cases) {
        // With 'x' in place first, an expected blank proves that the cell was written and not
        // merely skipped.
        fill(7, 5, 5, 'x');
        fill(9, 5, 5, 'x');
        // Only control and ADR are replaced in the stored report, so track and times stay those of
        // setUpPlay(). Row 9 follows the 0x20 bit alone; 0x61 therefore shows both the star of
        // 0x41 and the dot of 0x21.
        PositionReport q = player.ioctlQueries.qChannel();
        q.control = int16_t(c.controlAdr & protocol::CONTROL_MASK);
        q.adr = int16_t(c.controlAdr & protocol::ADR_MASK);
        player.ioctlQueries.showPosition(q);
        digits.updatePositionDisplay();
        EXPECT_EQ(text(7, 5, 5), c.row7) << std::hex << c.controlAdr;
        EXPECT_EQ(text(9, 5, 5), c.row9) << std::hex << c.controlAdr;
        EXPECT_EQ(attr(7, 5), colour(Colours::litColour, 0));
        EXPECT_EQ(attr(9, 5), colour(Colours::litColour, 0));
    }
}

TEST_F(BigDigitsTest, TimeModeCyclesAndTrackScaleToggles)
{
    struct State {
        int16_t mode;
        bool trackTime, remaining;
    } cycle[] = {{1, true, true}, {2, false, false}, {3, false, true}, {0, true, false}};
    // Each step goes on from the one before, starting at mode 0, so the order of the table
    // matters.
    for (const State& s : cycle) {
        digits.cycleTimeMode();
        EXPECT_EQ(digits.timeMode, TimeMode(s.mode));
        EXPECT_EQ(digits.trackTime, s.trackTime);
        EXPECT_EQ(digits.remainingTime, s.remaining);
    }

    // In track time only the scale flag flips and the mode stays. From a disc time mode the key
    // goes to mode 0 and turns the scale on, even if the flag was already set, as in the last
    // case.
    struct Toggle {
        int mode;
        bool scaleOn;
        int16_t modeAfter;
        bool scaleAfter;
    } toggles[] = {{0, true, 0, false}, {1, false, 1, true}, {2, false, 0, true}, {3, true, 0, true}};
    for (const Toggle& t : toggles) {
        setMode(t.mode);
        digits.scaleOn = t.scaleOn;
        digits.toggleTrackScale();
        EXPECT_EQ(digits.timeMode, TimeMode(t.modeAfter)) << "from mode " << t.mode;
        EXPECT_EQ(digits.scaleOn, t.scaleAfter) << "from mode " << t.mode;
        EXPECT_TRUE(digits.trackTime);
        EXPECT_EQ(digits.remainingTime, t.modeAfter == 1);
    }
}

} // namespace
