/*
 * Decides how the PC's palette colours are shown on a terminal, in two stages. The tier is found
 * by walking down a best-first list until the terminal's capabilities suffice. ColourScheme then
 * applies it: with a pair per attribute, the palette and blink phase go into pairColours() and a
 * cell's pair number depends on its attribute alone. In the 8-colour and mono tiers they go into
 * cellColour() instead, so cells must be worked out again when either changes.
 */
#include "platform/terminal/terminal_colour.h"

#include "platform/dos/text_screen.h"

namespace talv {

namespace {

// fitColourTier() relies on this order, and on Mono, which always fits, being last.
constexpr ColourTier TIERS_BEST_FIRST[] = {ColourTier::Direct, ColourTier::Xterm256, ColourTier::Redefine,
                                           ColourTier::Ansi16, ColourTier::Ansi8, ColourTier::Mono};

bool tierFits(ColourTier tier, const ColourCapabilities& caps)
{
    if (tier == ColourTier::Mono) return true;
    if (!caps.hasColours) return false;
    // One pair per attribute needs 256 of them (pair 0 is set another way).
    bool attributePairs = caps.pairs >= 256;
    switch (tier) {
    case ColourTier::Direct: return attributePairs && caps.directColour && caps.colours >= 0x1000000;
    case ColourTier::Xterm256: return attributePairs && caps.colours >= 256;
    case ColourTier::Redefine: return attributePairs && caps.canRedefine && caps.colours >= 16;
    case ColourTier::Ansi16: return attributePairs && caps.colours >= 16;
    // 64 pairs are 8 foregrounds times 8 backgrounds.
    case ColourTier::Ansi8: return caps.pairs >= 64 && caps.colours >= 8;
    case ColourTier::Mono: break;
    }
    return true;
}

// The squared distance, enough for comparing. It is at most 3 * 255 * 255 = 195075, well below the
// 1 << 30 that the searches start from.
int distance(uint32_t a, uint32_t b)
{
    int dr = int(a >> 16 & 255) - int(b >> 16 & 255);
    int dg = int(a >> 8 & 255) - int(b >> 8 & 255);
    int db = int(a & 255) - int(b & 255);
    return dr * dr + dg * dg + db * db;
}

} // namespace

ColourTier chooseColourTier(const ColourCapabilities& caps)
{
    // Redefining slots changes the colours of the whole terminal until the
    // program ends, so an exact-looking cube colour is preferred to it.
    return fitColourTier(ColourTier::Direct, caps);
}

// Tiers better than the wanted one are passed over even if they would fit. Xterm256 wanted with 16
// colours, 256 pairs and no redefining gives Ansi16.
ColourTier fitColourTier(ColourTier wanted, const ColourCapabilities& caps)
{
    bool reached = false;
    for (ColourTier tier : TIERS_BEST_FIRST) {
        reached = reached || tier == wanted;
        if (reached && tierFits(tier, caps)) return tier;
    }
    return ColourTier::Mono;
}

std::optional<ColourTier> parseColourTier(std::string_view name)
{
    if (name == "direct") return ColourTier::Direct;
    if (name == "256") return ColourTier::Xterm256;
    if (name == "osc") return ColourTier::Redefine;
    if (name == "16") return ColourTier::Ansi16;
    if (name == "8") return ColourTier::Ansi8;
    if (name == "mono") return ColourTier::Mono;
    return std::nullopt;
}

// Bits 0-2 add 0xAA to blue, green and red, bits 3-5 add 0x55. Value 20 has bits 2 and 4 set and
// gives 0xAA5500.
uint32_t egaToRgb(int ega)
{
    auto level = [ega](int twoThirds, int oneThird) {
        return uint32_t((ega >> twoThirds & 1) * 0xAA + (ega >> oneThird & 1) * 0x55);
    };
    return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

// 0xAA5500 is nearest to the levels 175, 95, 0, which is index 16 + 3 * 36 + 1 * 6 = 130. On a tie
// the lower index stays, so the cube wins over the grey ramp.
int nearestXterm256(uint32_t rgb)
{
    static constexpr int CUBE[6] = {0, 95, 135, 175, 215, 255};
    int best = 16, bestDistance = 1 << 30;
    auto consider = [&](int index, int r, int g, int b) {
        int d = distance(rgb, uint32_t(r << 16 | g << 8 | b));
        if (d < bestDistance) best = index, bestDistance = d;
    };
    for (int i = 0; i < 216; ++i) consider(16 + i, CUBE[i / 36], CUBE[i / 6 % 6], CUBE[i % 6]);
    for (int k = 0; k < 24; ++k) consider(232 + k, 8 + 10 * k, 8 + 10 * k, 8 + 10 * k);
    return best;
}

int nearestPcColour(uint32_t rgb, int count)
{
    int best = 0, bestDistance = 1 << 30;
    for (int c = 0; c < count; ++c) {
        int d = distance(rgb, egaToRgb(TextScreen::STANDARD_PALETTE[size_t(c)]));
        if (d < bestDistance) best = c, bestDistance = d;
    }
    return best;
}

// Pair 0 is avoided when there is a pair to spare; with exactly 256, attribute 0 has to use it.
// tier_ must stay declared before firstPair_, whose initialiser reads it.
ColourScheme::ColourScheme(ColourTier tier, int colours, int pairs)
    : tier_(tier), colours_(colours), firstPair_(pairPerAttribute() && pairs > 256 ? 1 : 0)
{
}

bool ColourScheme::pairPerAttribute() const { return tier_ != ColourTier::Ansi8 && tier_ != ColourTier::Mono; }

int ColourScheme::pairCount() const
{
    if (pairPerAttribute()) return 256;
    return tier_ == ColourTier::Ansi8 ? 64 : 0;
}

// With 32 colours or more, slots 16-31 are taken and the first 16 stay untouched. Entry 1 is slot
// 17 there, otherwise slot 4.
int ColourScheme::slotOf(int entry) const { return colours_ >= 32 ? 16 + entry : pcToAnsi(entry); }

int ColourScheme::colourOf(int entry, const EgaPalette& palette, bool background) const
{
    uint32_t rgb = egaToRgb(palette[size_t(entry)]);
    switch (tier_) {
    // Below 256 only blue is set, so the least step of green lifts the value out of the index
    // range: 0x0000AA becomes 0x0001AA.
    case ColourTier::Direct:
        // Direct-colour terminfo entries read small values as colour indices.
        return int(rgb < 256 ? rgb | 0x000100 : rgb);
    case ColourTier::Xterm256: return nearestXterm256(rgb);
    case ColourTier::Redefine: return slotOf(entry);
    case ColourTier::Ansi16: return pcToAnsi(nearestPcColour(rgb, 16));
    case ColourTier::Ansi8:
    case ColourTier::Mono: break;
    }
    return pcToAnsi(nearestPcColour(rgb, background ? 8 : 16));
}

PairColours ColourScheme::pairColours(int pair, const EgaPalette& palette, bool blinkOff) const
{
    // Undoes the numbering of cellColour(): pair 35 is foreground 3 on background 4.
    if (!pairPerAttribute()) return {pair & 7, pair >> 3 & 7};
    // Bits 0-3 are the foreground, 4-6 the background and 7 the blink: 0x1E is entry 14 on entry
    // 1.
    int attribute = pair - firstPair_;
    PairColours c{colourOf(attribute & 15, palette, false), colourOf(attribute >> 4 & 7, palette, true)};
    // Text in its background's colour vanishes without its cell being rewritten.
    if (blinkOff && (attribute & 0x80)) c.foreground = c.background;
    return c;
}

CellColour ColourScheme::cellColour(uint8_t attribute, const EgaPalette& palette, bool blinkOff) const
{
    if (pairPerAttribute()) return {attribute + firstPair_};
    int fg = nearestPcColour(egaToRgb(palette[attribute & 15u]), 16);
    int bg = nearestPcColour(egaToRgb(palette[attribute >> 4 & 7u]), 8);
    bool hidden = blinkOff && (attribute & 0x80);
    if (tier_ == ColourTier::Mono) {
        // Light paper shows as reverse video; a hidden blink as plain paper.
        return {0, fg >= 8, bg != 0, hidden};
    }
    // The background is below 8, so a hidden cell also loses its bold.
    if (hidden) fg = bg;
    // Foreground 14 on background 1 gives 4 * 8 + 3 = 35, with bold standing in for the brightness
    // bit that the pair cannot hold.
    return {pcToAnsi(bg) * 8 + pcToAnsi(fg & 7), fg >= 8};
}

} // namespace talv
