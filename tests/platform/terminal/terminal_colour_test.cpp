/*
 * Checks the colour arithmetic between EGA palette values and what a terminal is asked to show,
 * without opening a terminal. The first tests cover conversions of single values and the choice of
 * a tier from a terminal's abilities. The others build a ColourScheme from a tier with its colour
 * and pair counts, ask cellColour which pair an attribute gets, and ask pairColours what that pair
 * holds under a given palette and blink phase. The tiers differ in where a palette change shows:
 * in the pair's colours, in the colour slot, or in the pair the cell moves to.
 */
#include <gtest/gtest.h>

#include "platform/terminal/terminal_colour.h"
#include "platform/dos/text_screen.h"

using namespace talv;

namespace {

// The nearest xterm-256 index of each EGA value, computed independently.
constexpr int XTERM_OF_EGA[64] = {
    16,  19,  34,  37,  124, 127, 142, 248, 17,  21,  35,  39,  125, 129, 143, 147,
    22,  25,  46,  49,  130, 133, 154, 157, 23,  27,  47,  51,  131, 135, 155, 159,
    52,  55,  70,  73,  196, 199, 214, 217, 53,  57,  71,  75,  197, 201, 215, 219,
    58,  61,  82,  85,  202, 205, 226, 229, 240, 63,  83,  87,  203, 207, 227, 231,
};

TEST(TerminalColour, EgaValuesAndTheirNearestXtermColours)
{
    struct Case {
        int ega;
        uint32_t rgb;
    };
    // An EGA value has two bits for each channel: the low three add 0xAA to blue, green and red,
    // the next three add 0x55. So 20 (16 + 4) is red 0xAA with green 0x55, and 36 (32 + 4) is full
    // red.
    const Case cases[] = {{0, 0x000000}, {1, 0x0000AA}, {7, 0xAAAAAA}, {17, 0x0055AA}, {20, 0xAA5500},
                          {36, 0xFF0000}, {54, 0xFFFF00}, {56, 0x555555}, {62, 0xFFFF55}, {63, 0xFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(egaToRgb(c.ega), c.rgb) << "EGA " << c.ega;
    // The nearest index may lie on the grey ramp: value 7 is 0xAAAAAA and lands on 248 (0xA8A8A8).
    // The table holds no index below 16, as terminals differ in those colours.
    for (int v = 0; v < 64; ++v) EXPECT_EQ(nearestXterm256(egaToRgb(v)), XTERM_OF_EGA[v]) << "EGA " << v;
}

TEST(TerminalColour, PcColourNumbersSwapRedAndBlueAgainstAnsi)
{
    // PC numbers keep blue in bit 0 and red in bit 2, ANSI the other way round, and the bright bit
    // stays. So 14 (8 + 4 + 2) becomes 11 (8 + 2 + 1).
    const std::pair<int, int> cases[] = {{0, 0}, {1, 4}, {2, 2}, {4, 1}, {6, 3}, {7, 7}, {9, 12}, {14, 11}, {15, 15}};
    for (auto [pc, ansi] : cases) EXPECT_EQ(pcToAnsi(pc), ansi) << "PC " << pc;
    // Each standard colour must find its own number again, so no two of the sixteen fall together.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(nearestPcColour(egaToRgb(TextScreen::STANDARD_PALETTE[size_t(c)])), c) << "PC " << c;
}

TEST(TerminalColour, TierFollowsWhatTheTerminalOffers)
{
    struct Case {
        const char* terminal;
        ColourCapabilities caps;
        ColourTier tier;
    };
    // The two rows with 16 colours differ only in the fourth field, and it alone decides between
    // Redefine and Ansi16. With 8 or 256 colours the same field changes nothing.
    const Case cases[] = {
        {"xterm", {true, 8, 64, false, false}, ColourTier::Ansi8},
        {"linux", {true, 8, 64, true, false}, ColourTier::Ansi8},
        {"xterm-256color", {true, 256, 65536, true, false}, ColourTier::Xterm256},
        {"tmux-256color", {true, 256, 65536, false, false}, ColourTier::Xterm256},
        {"xterm-direct", {true, 0x1000000, 65536, false, true}, ColourTier::Direct},
        {"linux-16color", {true, 16, 256, true, false}, ColourTier::Redefine},
        {"16 fixed colours", {true, 16, 256, false, false}, ColourTier::Ansi16},
        {"vt100", {false, 0, 0, false, false}, ColourTier::Mono},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseColourTier(c.caps), c.tier) << c.terminal;

    // A requested tier the terminal cannot show gives the next one it can.
    ColourCapabilities tmux{true, 256, 65536, false, false};
    EXPECT_EQ(fitColourTier(ColourTier::Direct, tmux), ColourTier::Xterm256);
    // The fall is to a lower tier, even though this terminal could show the 256 colours of a
    // higher one.
    EXPECT_EQ(fitColourTier(ColourTier::Redefine, tmux), ColourTier::Ansi16);
    EXPECT_EQ(fitColourTier(ColourTier::Ansi8, tmux), ColourTier::Ansi8);
    EXPECT_EQ(fitColourTier(ColourTier::Xterm256, {true, 8, 64, false, false}), ColourTier::Ansi8);
    EXPECT_EQ(parseColourTier("osc"), ColourTier::Redefine);
    // An unknown name gives no value, so the caller can tell it from a real tier.
    EXPECT_EQ(parseColourTier("24bit"), std::nullopt);
}

// The low four bits of an attribute are the ink and bits 4 to 6 the paper; bit 7 is blink and
// names no colour. 0x9E is ink 14 on paper 1, blinking. Paper has three bits, so entry 15 can
// match only as ink.
bool usesEntry(int attribute, int entry) { return (attribute & 15) == entry || (attribute >> 4 & 7) == entry; }

// Reloading a palette entry must recolour every cell drawn with it at once:
// cells keep their pair, and exactly the pairs that use the entry change.
TEST(TerminalColour, PaletteReloadRedefinesExactlyThePairsUsingTheEntry)
{
    struct Case {
        ColourTier tier;
        int colours, pairs;
    };
    const Case cases[] = {{ColourTier::Direct, 0x1000000, 65536},
                          {ColourTier::Xterm256, 256, 65536},
                          {ColourTier::Ansi16, 16, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tier));
        ColourScheme scheme(c.tier, c.colours, c.pairs);
        ASSERT_TRUE(scheme.pairPerAttribute());
        // With more than 256 pairs, pair 0 is left out and the attributes take 1 to 256. With
        // exactly 256 there is no room for that, so they start at 0.
        EXPECT_EQ(scheme.firstPair(), c.pairs > 256 ? 1 : 0);
        EgaPalette before = TextScreen::STANDARD_PALETTE, after = before;
        after[1] = 36;   // paper: blue to bright red
        after[15] = 54;  // ink: white to yellow
        for (int a = 0; a < 256; ++a) {
            CellColour cell = scheme.cellColour(uint8_t(a), before, false);
            EXPECT_EQ(cell.pair, a + scheme.firstPair());
            EXPECT_LT(cell.pair, c.pairs);
            EXPECT_EQ(scheme.cellColour(uint8_t(a), after, false), cell);
            // The same pair is worked out under both palettes; a difference means that the
            // terminal must be given the pair again.
            bool changed = scheme.pairColours(cell.pair, before, false) != scheme.pairColours(cell.pair, after, false);
            EXPECT_EQ(changed, usesEntry(a, 1) || usesEntry(a, 15)) << "attribute " << a;
        }
    }

    // Redefining terminals change the colour slot instead; pairs stay.
    ColourScheme redefine(ColourTier::Redefine, 16, 256);
    const EgaPalette& standard = TextScreen::STANDARD_PALETTE;
    EgaPalette changed = standard;
    changed[1] = 36;
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(redefine.pairColours(a, standard, false), redefine.pairColours(a, changed, false));
    // The pair names colour slots by ANSI number, so ink 15 stays 15 and paper 1 is slot 4,
    // whatever the palette holds.
    EXPECT_EQ(redefine.pairColours(0x1F, changed, false), (PairColours{15, 4}));
    // With 256 colours, PC colour 1 takes slot 17 (16 + 1) and not its ANSI number 4.
    EXPECT_EQ(ColourScheme(ColourTier::Redefine, 256, 65536).slotOf(1), 17);
}

TEST(TerminalColour, BlinkOffPhaseHidesOnlyBlinkingForegrounds)
{
    ColourScheme scheme(ColourTier::Xterm256, 256, 65536);
    const EgaPalette& p = TextScreen::STANDARD_PALETTE;
    for (int a = 0; a < 256; ++a) {
        PairColours on = scheme.pairColours(a + 1, p, false), off = scheme.pairColours(a + 1, p, true);
        EXPECT_EQ(off.background, on.background);
        // In the off phase the ink takes the colour of the paper, so the glyph vanishes and the
        // paper stays.
        EXPECT_EQ(off.foreground, a & 0x80 ? on.background : on.foreground) << "attribute " << a;
    }
}

TEST(TerminalColour, DirectColourAvoidsValuesReadAsIndices)
{
    ColourScheme scheme(ColourTier::Direct, 0x1000000, 65536);
    EgaPalette p = TextScreen::STANDARD_PALETTE;
    p[2] = 63;
    // Direct-colour terminals may read the smallest numbers as palette indices. Black therefore
    // goes out as 0x000100, one step of green, and blue 0x0000AA is moved in the same way.
    EXPECT_EQ(scheme.pairColours(1 + 0x10, p, false), (PairColours{0x000100, 0x0001AA}));  // black on blue
    EXPECT_EQ(scheme.pairColours(1 + 0x02, p, false), (PairColours{0xFFFFFF, 0x000100}));
}

TEST(TerminalColour, FewColourTerminalsMoveCellsBetweenFixedPairs)
{
    ColourScheme eight(ColourTier::Ansi8, 8, 64);
    const EgaPalette& p = TextScreen::STANDARD_PALETTE;
    // One pair for each mix of 8 papers and 8 inks, numbered paper * 8 + ink in ANSI numbers. The
    // pairs stay fixed, so a palette change moves the cell to another pair.
    EXPECT_EQ(eight.pairCount(), 64);
    // Yellow on blue: ANSI yellow on ANSI blue, bold for the bright half.
    EXPECT_EQ(eight.cellColour(0x1E, p, false), (CellColour{4 * 8 + 3, true}));
    // 0x9E is 0x1E with the blink bit. When off, its ink becomes the paper's blue (4), and bold
    // goes too, as it would brighten the ink and show the glyph.
    EXPECT_EQ(eight.cellColour(0x9E, p, true), (CellColour{4 * 8 + 4, false}));
    EXPECT_EQ(eight.pairColours(4 * 8 + 3, p, false), (PairColours{3, 4}));
    // The paper reloaded to bright red shows as red: backgrounds are never bright.
    EgaPalette red = p;
    red[1] = 36;
    EXPECT_EQ(eight.cellColour(0x1F, red, false), (CellColour{1 * 8 + 7, true}));

    ColourScheme mono(ColourTier::Mono, 0, 0);
    EXPECT_EQ(mono.cellColour(0x70, p, false), (CellColour{0, false, true}));
    // Without colours there is no ink to match to the paper, so a blinking cell is marked blank
    // instead. 0x0F has no blink bit and stays visible.
    EXPECT_TRUE(mono.cellColour(0x8F, p, true).blank);
    EXPECT_FALSE(mono.cellColour(0x0F, p, true).blank);
}

} // namespace
