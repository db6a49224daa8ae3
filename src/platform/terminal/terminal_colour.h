#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talv {

// How the PC's 16 palette-mapped colours reach a terminal, best first.
enum class ColourTier {
    Direct,    // 24-bit colour values: exact
    Xterm256,  // nearest fixed colour of the xterm 256-colour cube: no side effects
    Redefine,  // the terminal's own colour slots redefined to the palette: exact
    Ansi16,    // nearest of the 16 standard PC colours
    Ansi8,     // 8 colours, bold for bright foregrounds
    Mono,      // no colour at all
};

// What terminfo says about the terminal's colours.
struct ColourCapabilities {
    bool hasColours = false;
    int colours = 0;
    int pairs = 0;
    bool canRedefine = false;
    bool directColour = false;  // the RGB flag
};

ColourTier chooseColourTier(const ColourCapabilities& caps);
// The tier a user can ask for by name: direct, 256, osc, 16, 8, mono.
std::optional<ColourTier> parseColourTier(std::string_view name);
// Lowers a requested tier to one the terminal can show.
ColourTier fitColourTier(ColourTier wanted, const ColourCapabilities& caps);

// An EGA colour value 0-63 as 0xRRGGBB.
uint32_t egaToRgb(int ega);
// The nearest colour of the xterm cube and grey ramp (16-255; 0-15 follow
// the user's theme and are never used).
int nearestXterm256(uint32_t rgb);
// The nearest of the first `count` standard PC colours (8 or 16).
int nearestPcColour(uint32_t rgb, int count = 16);
// PC colour numbers swap red and blue against ANSI ones.
constexpr int pcToAnsi(int pc) { return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

using EgaPalette = std::array<uint8_t, 16>;

// The terminal colours of one colour pair.
struct PairColours {
    int foreground = 0;
    int background = 0;
    bool operator==(const PairColours&) const = default;
};

// How one screen cell is coloured: its pair, and the attributes that stand
// in for colours where the terminal has few or none.
struct CellColour {
    int pair = 0;
    bool bold = false;
    bool reverse = false;
    bool blank = false;  // a blinking cell in its off phase, without colours
    bool operator==(const CellColour&) const = default;
};

// The colour pairs and colour slots of a tier. Where the terminal has room
// there is one pair per PC attribute, so reloading a palette entry or
// flipping the blink phase redefines pairs and every cell drawn in them
// changes colour without being written again. On 8-colour terminals the
// pairs are fixed and the cells change pair instead.
class ColourScheme {
public:
    ColourScheme(ColourTier tier, int colours, int pairs);

    ColourTier tier() const { return tier_; }
    bool pairPerAttribute() const;
    // Pairs are numbered from firstPair(); pair 0 is the terminal's default
    // pair and can only be set through assume_default_colors.
    int firstPair() const { return firstPair_; }
    int pairCount() const;

    CellColour cellColour(uint8_t attribute, const EgaPalette& palette, bool blinkOff) const;
    PairColours pairColours(int pair, const EgaPalette& palette, bool blinkOff) const;

    // The redefining tier keeps palette entry n in this terminal slot.
    int slotOf(int entry) const;

private:
    int colourOf(int entry, const EgaPalette& palette, bool background) const;

    ColourTier tier_;
    int colours_;
    int firstPair_;
};

} // namespace talv
