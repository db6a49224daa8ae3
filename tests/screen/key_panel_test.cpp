/*
 * Draws the key caps, their symbols, the ruler marker, the scale mark and the disc line, and
 * compares the glyphs and attributes of the cells they occupy. Rows of caps are built as expected
 * cells by panelRow() and compared by expectRow(); single symbols are read directly. Lighting a
 * symbol changes its colour and not its glyph, so most checks look at both. Several drawing
 * methods depend on what was shown last, so tests set fields such as shownRulerMinute or playLit
 * together with the matching picture.
 */
#include <functional>

#include "screen_fixture.h"

using namespace talv;

namespace {

using namespace screen_test;

constexpr uint8_t BAND = colour(Colours::textColour, Colours::paperAttribute);  // paper between the caps
constexpr uint8_t CAP = colour(Colours::paperAttribute, Colours::textColour);   // grey face, paper edges
// An off symbol is still printed, in colour 0 on the grey face.
constexpr uint8_t OFF = colour(Colours::backColour, Colours::textColour);

// The left column of each cap, five cells wide. A step of 6 leaves one band cell between two caps
// and a step of 7 leaves two, so the last cap covers columns 73-77.
constexpr int CAP_COLUMNS[12] = {4, 10, 16, 22, 29, 35, 42, 48, 55, 61, 67, 73};

class KeyPanelTest : public ScreenFixture {
protected:
    KeyPanel& panel = player.keyPanel;

    // Row 15 of a freshly drawn panel, columns 3-78: band, caps, and the off
    // symbols; the F10 cap (columns 62-64) belongs to the channel indicator.
    struct Row {
        // Indexed by screen column, 1 to 80; entry 0 is unused, which is why 81 entries are made.
        std::vector<std::string> cells;
        std::vector<uint8_t> attributes;
    };
    // Layers are written in order, band, then caps, then symbols, and the later one wins. With an
    // empty face the edge glyph fills the whole cap, as the top and bottom rows need; otherwise
    // the face does and edge is not used.
    static Row panelRow(const std::string& edge, const std::string& face,
                        std::initializer_list<std::pair<int, std::string>> symbols)
    {
        Row r{std::vector<std::string>(81, " "), std::vector<uint8_t>(81, BAND)};
        for (int start : CAP_COLUMNS)
            for (int c = start; c < start + 5; ++c) {
                r.cells[size_t(c)] = face.empty() ? edge : face;
                r.attributes[size_t(c)] = CAP;
            }
        for (auto& [column, symbol] : symbols) {
            // Each symbol is a run of UTF-8 glyphs, one per cell.
            int c = column;
            for (size_t i = 0; i < symbol.size();) {
                // The first byte tells the length of a UTF-8 glyph: below 0x80 one byte, below
                // 0xE0 two, otherwise three. Symbols given here may not use four-byte glyphs. "│◄"
                // is six bytes and fills two cells.
                size_t len = (uint8_t(symbol[i]) < 0x80) ? 1 : (uint8_t(symbol[i]) < 0xE0) ? 2 : 3;
                r.cells[size_t(c)] = symbol.substr(i, len);
                r.attributes[size_t(c)] = OFF;
                i += len;
                ++c;
            }
        }
        return r;
    }

    // Comparing cell by cell lets a failure name its column. The range is given by the caller, so
    // cells drawn by another part can be left out.
    void expectRow(int row, const Row& expected, int from, int to)
    {
        for (int c = from; c <= to; ++c) {
            EXPECT_EQ(text(row, c, c), expected.cells[size_t(c)]) << "row " << row << " column " << c;
            EXPECT_EQ(attr(row, c), expected.attributes[size_t(c)]) << "row " << row << " column " << c;
        }
    }

    // Row 3 as a disc of 45 minutes leaves it: minutes 0-45 lit, the rest dim.
    void drawRuler()
    {
        player.display.setColour(Colours::dimColour, Colours::backColour);
        player.display.printAt(RULER_ROW, 1, std::string(80, char(254)));
        player.display.setColour(Colours::textColour, Colours::backColour);
        // Minute 0 takes column 1, so minutes 0-45 need 46 cells. They are printed over the dim
        // ruler and must come second.
        player.display.printAt(RULER_ROW, 1, std::string(46, char(254)));
    }
};

TEST_F(KeyPanelTest, PanelDrawsTwelveCapsWithEverySymbolOff)
{
    // As the main screen draws it: the panel, then the repeat keys on it.
    panel.drawKeyPanel();
    player.repeatModes.showRepeatKeys();

    expectRow(14, panelRow("▀", "", {}), 3, 78);
    expectRow(16, panelRow("▄", "", {}), 3, 78);
    Row middle = panelRow(" ", " ",
                          {{6, "⌂"},
                           {12, "≡"},
                           {18, "►"},
                           {23, "│◄"},
                           {30, "◄◄◄"},
                           {36, "◄◄"},
                           {44, "►►"},
                           {49, "►►►"},
                           {57, "►│"},
                           {68, "│=►"},
                           {74, "►=│"}});
    expectRow(15, middle, 3, 61);
    expectRow(15, middle, 65, 78);

    // The space-bar cap with a paper cell each side and the pause symbol off.
    const uint8_t side = colour(Colours::backColour, Colours::paperAttribute);
    EXPECT_EQ(text(17, 28, 53), " " + repeat(24, "▀") + " ");
    // Column 28 is the side cell and 11 face cells follow, which puts the pause symbol in columns
    // 40-41, the middle of the 24-cell cap.
    EXPECT_EQ(text(18, 28, 53), " " + repeat(11, " ") + "▌▌" + repeat(11, " ") + " ");
    EXPECT_EQ(text(19, 28, 53), " " + repeat(24, "▄") + " ");
    EXPECT_EQ(attrs(17, 28, 53), runs({{1, side}, {24, CAP}, {1, side}}));
    EXPECT_EQ(attrs(18, 28, 53), runs({{1, side}, {11, CAP}, {2, OFF}, {11, CAP}, {1, side}}));
    EXPECT_EQ(attrs(19, 28, 53), runs({{1, side}, {24, CAP}, {1, side}}));

    EXPECT_TRUE(player.state.panel.panelDrawn);
    // F9 types an apostrophe while its cap carries the track-forward symbol; the time panel
    // changes it to S.
    EXPECT_EQ(platform.functionKeyString(9), '\'');
}

TEST_F(KeyPanelTest, EachIndicatorLightsAndGoesOut)
{
    using Op = std::function<void(KeyPanel&)>;
    struct Case {
        // Clearing is checked straight after lighting, so it has a lit symbol to put out. Eject
        // and stop light in the alert colour, the others in the lit colour.
        Op light, clear;
        int row, column;
        const char* symbol;
        int litColour;
    } cases[] = {
        {[](KeyPanel& k) { k.lightEject(); }, [](KeyPanel& k) { k.clearEject(); }, 15, 6, "⌂", Colours::alertColour},
        {[](KeyPanel& k) { k.lightStop(); }, [](KeyPanel& k) { k.clearStop(); }, 15, 12, "≡", Colours::alertColour},
        {[](KeyPanel& k) { k.lightTrackBack(); }, [](KeyPanel& k) { k.clearTrackBack(); }, 15, 23, "│◄", Colours::litColour},
        {[](KeyPanel& k) { k.lightMinuteBack(); }, [](KeyPanel& k) { k.clearMinuteBack(); }, 15, 30, "◄◄◄", Colours::litColour},
        {[](KeyPanel& k) { k.lightTenBack(); }, [](KeyPanel& k) { k.clearTenBack(); }, 15, 36, "◄◄", Colours::litColour},
        {[](KeyPanel& k) { k.lightTenForward(); }, [](KeyPanel& k) { k.clearTenForward(); }, 15, 44, "►►", Colours::litColour},
        {[](KeyPanel& k) { k.lightMinuteForward(); }, [](KeyPanel& k) { k.clearMinuteForward(); }, 15, 49, "►►►", Colours::litColour},
        {[](KeyPanel& k) { k.lightTrackForward(); }, [](KeyPanel& k) { k.clearTrackForward(); }, 15, 57, "►│", Colours::litColour},
        {[](KeyPanel& k) { k.lightPause(); }, [](KeyPanel& k) { k.clearPause(); }, 18, 40, "▌▌", Colours::litColour},
    };
    for (const Case& c : cases) {
        // "◄◄◄" is 9 bytes, so it spans 3 columns.
        const int width = int(std::string(c.symbol).size()) / 3;  // three-byte glyphs
        c.light(panel);
        EXPECT_EQ(text(c.row, c.column, c.column + width - 1), c.symbol);
        EXPECT_EQ(attrs(c.row, c.column, c.column + width - 1), runs({{width, colour(c.litColour, 7)}})) << c.symbol;
        c.clear(panel);
        // The glyph must outlive the clearing: going out means a return to the off colour, not an
        // empty cap.
        EXPECT_EQ(text(c.row, c.column, c.column + width - 1), c.symbol);
        EXPECT_EQ(attrs(c.row, c.column, c.column + width - 1), runs({{width, OFF}})) << c.symbol;
    }
}

TEST_F(KeyPanelTest, StopAndEjectPutThePlaySymbolOut)
{
    using Op = std::function<void(KeyPanel&)>;
    for (const Op& light : {Op([](KeyPanel& k) { k.lightStop(); }), Op([](KeyPanel& k) { k.lightEject(); })}) {
        // The play symbol is lit by hand, cell and flag together, and again in the second round
        // because the first has put it out.
        player.display.setColour(Colours::litColour, Colours::textColour);
        player.display.printAt(15, 18, PLAY_GLYPH);
        player.state.panel.playLit = true;
        light(panel);
        EXPECT_EQ(attr(15, 18), OFF);
        EXPECT_FALSE(player.state.panel.playLit);
    }

    // Those that put the stop symbol out also end the stopped state.
    for (const std::function<void()>& unstop : std::initializer_list<std::function<void()>>{
             [&] { player.playControl.showPlaying(); }, [&] { player.discLoading.showTrayOut(); }}) {
        // Stop symbol and stopped flag are both set anew for each way out, since the previous one
        // has cleared them.
        panel.lightStop();
        player.state.transport.stopped = true;
        unstop();
        EXPECT_EQ(attr(15, 12), OFF);
        EXPECT_FALSE(player.state.transport.stopped);
    }

    // The colour is the caller's choice here, whereas lightEject() uses the alert colour.
    panel.drawEjectSymbol(Colours::redColour);
    EXPECT_EQ(text(15, 6, 6), "⌂");
    EXPECT_EQ(attr(15, 6), colour(Colours::redColour, 7));
}

TEST_F(KeyPanelTest, TimePanelSwitchesTheRepeatKeysAndBack)
{
    panel.drawKeyPanel();
    // Setting the field draws nothing by itself; showRepeatKeys() reads it and changes the caps
    // and the strings of F9 and F10 together.
    player.state.panel.repeatPanel = RepeatPanel::TimePanel;
    player.state.panel.positionMarkerColour = Colours::lightCyanColour;
    player.repeatModes.showRepeatKeys();

    EXPECT_EQ(platform.functionKeyString(9), 'S');
    EXPECT_EQ(platform.functionKeyString(10), '|');
    // The diamond and a blank cover both cells of the track-forward symbol in columns 57-58, so no
    // part of it remains.
    EXPECT_EQ(text(15, 55, 59), "  ♦  ");
    EXPECT_EQ(attrs(15, 57, 58), runs({{2, colour(Colours::lightCyanColour, 7)}}));
    EXPECT_EQ(text(15, 61, 65), " │←  ");
    EXPECT_EQ(attrs(15, 62, 64), runs({{3, OFF}}));

    // The F9 cap is the mode diamond now: track skips draw nothing there,
    // and the back symbol stays dark.
    panel.lightTrackForward();
    // Clearing must skip the cap as lighting does; otherwise it would print the track-forward
    // symbol over the diamond.
    panel.clearTrackForward();
    panel.lightTrackBack();
    EXPECT_EQ(text(15, 57, 58), "♦ ");
    EXPECT_EQ(attrs(15, 57, 58), runs({{2, colour(Colours::lightCyanColour, 7)}}));
    EXPECT_EQ(attrs(15, 23, 24), runs({{2, OFF}}));

    player.state.panel.repeatPanel = RepeatPanel::None;
    player.repeatModes.showRepeatKeys();
    EXPECT_EQ(platform.functionKeyString(9), '\'');
    EXPECT_EQ(platform.functionKeyString(10), 'L') << "the channel indicator gives F10 its letter back";
    EXPECT_EQ(text(15, 57, 58), "►│");
    EXPECT_EQ(attrs(15, 57, 58), runs({{2, OFF}}));
    EXPECT_EQ(text(15, 68, 70) + text(15, 74, 76), "│=►►=│");
    // Columns 68-76 run across two caps: the F11 symbol, its last cap cell in 71, the band cell in
    // 72, the first cell of the F12 cap in 73, then its symbol.
    EXPECT_EQ(attrs(15, 68, 76), runs({{3, OFF}, {1, CAP}, {1, BAND}, {1, CAP}, {3, OFF}}));
}

TEST_F(KeyPanelTest, RulerMarkerMoves)
{
    drawRuler();
    player.bigDigits.discMinutes = 45;
    // Shown and current minute are equal, so the first call has no old cell to restore and only
    // draws the diamond, in column 12 + 1.
    player.state.panel.shownRulerMinute = 12;
    player.bigDigits.rulerMinute = 12;
    panel.redrawPositionMarker();
    EXPECT_EQ(text(RULER_ROW, 12, 14), "■♦■");
    EXPECT_EQ(attr(RULER_ROW, 13), colour(Colours::greenColour, 0));

    // 12 -> 13: minute 12's cell comes back as a ruler cell.
    player.bigDigits.rulerMinute = 13;
    panel.redrawPositionMarker();
    EXPECT_EQ(text(RULER_ROW, 12, 15), "■■♦■");
    EXPECT_EQ(attrs(RULER_ROW, 13, 14), (std::vector<uint8_t>{colour(7, 0), colour(Colours::greenColour, 0)}));
    EXPECT_EQ(player.state.panel.shownRulerMinute, 13);

    // The same minute in a new mode colour: only the diamond changes.
    auto before = attrs(RULER_ROW, 1, 80);
    player.state.panel.positionMarkerColour = Colours::lightMagentaColour;
    panel.redrawPositionMarker();
    before[13] = colour(Colours::lightMagentaColour, 0);
    EXPECT_EQ(attrs(RULER_ROW, 1, 80), before);

    // A cell beyond the disc's minutes is restored in the text colour too.
    player.state.panel.shownRulerMinute = 60;
    player.display.setColour(Colours::greenColour, Colours::backColour);
    // A marker for minute 60 is printed by hand in column 61, to match the shown minute set above;
    // without it there would be nothing to restore.
    player.display.printAt(RULER_ROW, 61, MARKER_GLYPH);
    player.bigDigits.rulerMinute = 5;
    panel.redrawPositionMarker();
    EXPECT_EQ(text(RULER_ROW, 61, 61) + text(RULER_ROW, 6, 6), "■♦");
    EXPECT_EQ(attr(RULER_ROW, 61), colour(7, 0));
    // The call leaves the digit colour on paper as the current colours, not those of the marker.
    EXPECT_EQ(screen().foreground(), player.state.colours.digitColour);
    EXPECT_EQ(screen().background(), Colours::paperAttribute);
}

TEST_F(KeyPanelTest, ScaleMarkMovesAndIsWipedWhileInactive)
{
    const uint8_t line = colour(Colours::backColour, Colours::paperAttribute);
    const uint8_t mark = colour(Colours::scaleMarkColour, Colours::paperAttribute);
    player.display.setColour(Colours::backColour, Colours::paperAttribute);
    // The line has 76 cells, columns 3-78, one for each scale position 0-75; position p is in
    // column p + 3.
    player.display.printAt(SCALE_ROW, 3, std::string(76, char(196)));
    BigDigits& d = player.bigDigits;
    // Compares the complete line, so an old mark that was not wiped fails as well. Column 0 means
    // no mark. The mark is a change of colour only, which is why the text stays an unbroken line.
    auto expectMarkAt = [&](int column) {
        std::vector<uint8_t> expected(76, line);
        if (column) expected[size_t(column - 3)] = mark;
        EXPECT_EQ(attrs(SCALE_ROW, 3, 78), expected) << "mark at " << column;
        EXPECT_EQ(text(SCALE_ROW, 3, 78), repeat(76, "─"));
    };

    d.scalePosition = 10;
    panel.moveScaleMark();
    expectMarkAt(13);
    d.scalePosition = 75;
    panel.moveScaleMark();
    expectMarkAt(78);
    EXPECT_EQ(player.state.panel.shownScalePosition, 75);

    // Y while the mark shows: the next update wipes it and draws none.
    // (scalePosition is not recomputed while inactive, so it still equals
    // the shown place.)
    d.scaleOn = false;
    panel.moveScaleMark();
    expectMarkAt(0);
    // Wiping keeps the remembered place, so 75 here does not mean that a mark is visible.
    EXPECT_EQ(player.state.panel.shownScalePosition, 75);

    // A disc time shown: likewise; back in track time the mark returns.
    d.scaleOn = true;
    d.trackTime = false;
    d.scalePosition = 20;
    panel.moveScaleMark();
    expectMarkAt(0);
    d.trackTime = true;
    // Position 20 was set while a disc time was shown and was not drawn then. Track time makes it
    // visible, in column 20 + 3 = 23.
    panel.moveScaleMark();
    expectMarkAt(23);
}

TEST_F(KeyPanelTest, DiscLineTakesTheColourOfTheDiscContent)
{
    struct Case {
        bool audio, data;
        int colour;
    } cases[] = {
        {false, false, Colours::backColour},
        {true, false, Colours::greenColour},
        {false, true, Colours::yellowColour},
        {true, true, Colours::alertColour},  // e.g. a data track followed by audio tracks
    };
    player.state.picture.shown = true;
    for (int drive : {0, 1, 2}) {
        // The line is 21 cells long: columns 56-76 for drive 1, columns 5-25 for drives 0 and 2.
        const int from = drive == 1 ? 56 : 5;
        for (const Case& c : cases) {
            player.mscdex.currentDrive = int16_t(drive);
            player.state.disc.discHasAudio = c.audio;
            player.state.disc.discHasData = c.data;
            player.drivePicture.colourDiscLine();
            EXPECT_EQ(text(18, from, from + 20), repeat(21, "═")) << "drive " << drive;
            EXPECT_EQ(attrs(18, from, from + 20), runs({{21, colour(c.colour, 7)}})) << "drive " << drive;
        }
        // The cells just outside the 21 must remain blank.
        EXPECT_EQ(text(18, from - 1, from - 1) + text(18, from + 21, from + 21), "  ");
    }

    // Without the drive picture nothing is drawn.
    VirtualPlatform fresh;
    Player other(fresh);
    other.state.disc.discHasAudio = true;
    other.drivePicture.colourDiscLine();
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(fresh.screen().cell(0, 18, c), TextScreen::Cell{}) << c;
}

} // namespace
