#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/terminal/terminal_colour.h"
#include "platform/dos/text_screen.h"

namespace talv {

// Shows the visible page of a TextScreen at the top left of the terminal
// through ncurses, whose own diff keeps the output to the cells that changed.
// Needs a running TerminalSession.
class TerminalRenderer {
public:
    // `wanted` asks for a colour tier; without it the best the terminal
    // offers is used. Either way the tier is lowered to what it can show.
    explicit TerminalRenderer(std::optional<ColourTier> wanted = std::nullopt);

    ColourTier tier() const { return scheme_.tier(); }

    // Draws what changed since the last call: cells, palette entries and the
    // blink phase (cells with attribute bit 7 vanish while blinkOff).
    void present(const TextScreen& screen, bool blinkOff);
    // After a resize: the next present draws every cell again.
    void invalidate();
    // The terminal cannot hold the 80x25 page; present shows a message then.
    bool tooSmall() const;
    // How often the colour pairs were worked out again: only when the
    // palette or the blink phase changed, never for a new text alone.
    uint64_t colourUpdates() const { return colourUpdates_; }
    // The page last presented has blinking cells: each blink phase needs a
    // present of its own.
    bool hasBlinking() const { return hasBlinking_; }

private:
    struct Glyph {
        wchar_t character = L' ';
        unsigned long extraAttributes = 0;  // A_ALTCHARSET for line drawing outside UTF-8
    };
    struct DrawnCell {
        uint8_t character = 0;
        CellColour colour;
        bool operator==(const DrawnCell&) const = default;
    };

    void chooseGlyphs();
    void definePair(int pair, PairColours colours);
    void updateColours(const EgaPalette& palette, bool blinkOff);
    void drawCell(int row, int column, const DrawnCell& cell);
    void showSizeMessage(const EgaPalette& palette);

    ColourScheme scheme_;
    std::array<Glyph, 256> glyphs_{};
    std::vector<std::optional<PairColours>> pairs_;   // as defined in the terminal
    std::array<int, 16> slots_{};                     // EGA value in each slot, -1 unknown
    std::vector<std::optional<DrawnCell>> drawn_;     // 25 x 80, as last written
    uint64_t generation_ = 0;
    // The palette and blink phase the pairs and slots were last set for.
    std::optional<EgaPalette> colourPalette_;
    bool colourBlinkOff_ = false;
    uint64_t colourUpdates_ = 0;
    bool blinkOff_ = false;
    bool hasBlinking_ = false;
    bool complete_ = false;  // everything drawn and nothing changed since
    int messageColumns_ = 0, messageLines_ = 0;  // the size the message was shown for
};

} // namespace talv
