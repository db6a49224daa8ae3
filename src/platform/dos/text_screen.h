#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace talv {

// The PC colour text screen: two pages of 25 x 80 cells, each a code-page-437
// character and an attribute (bit 7 blink, bits 4-6 background, bits 0-3
// foreground), a text cursor, the current colours, and the 16-entry EGA
// palette. Rows and columns count from 1. Drawing never scrolls.
class TextScreen {
public:
    static constexpr int ROWS = 25;
    static constexpr int COLUMNS = 80;
    static constexpr int KEEP = -1;  // "leave this argument unchanged"

    struct Cell {
        uint8_t character = ' ';
        uint8_t attribute = 0x07;
        bool operator==(const Cell&) const = default;
    };
    using Page = std::array<std::array<Cell, COLUMNS>, ROWS>;

    // The adapter's values after a mode set.
    static constexpr std::array<uint8_t, 16> STANDARD_PALETTE = {0, 1, 2, 3, 4, 5, 20, 7,
                                                                 56, 57, 58, 59, 60, 61, 62, 63};

    TextScreen();

    // The Display interface.
    void setTextMode();
    void selectPages(int active, int visible);
    void setColour(int foreground, int background);
    void placeCursor(int row, int column);
    void printText(std::string_view text);
    void printLine(std::string_view text);
    void printNumber(int32_t value);
    void printNumberFormatted(int32_t value, int width);
    void clearScreen();
    // Loads one palette entry; false on an adapter without a palette.
    bool setPalette(int entry, int egaColour);

    // Reading the model.
    const Cell& cell(int page, int row, int column) const;
    const Cell& visibleCell(int row, int column) const { return cell(visible_, row, column); }
    const Page& page(int p) const { return pages_[size_t(p & 1)]; }
    int activePage() const { return active_; }
    int visiblePage() const { return visible_; }
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    uint8_t attribute() const;
    uint8_t paletteEntry(int entry) const { return palette_[size_t(entry & 15)]; }
    const std::array<uint8_t, 16>& palette() const { return palette_; }
    void setProgrammablePalette(bool programmable) { programmable_ = programmable; }
    // Counts every change, so a renderer can tell when to draw again.
    uint64_t generation() const { return generation_; }

private:
    void putCharacter(uint8_t c);

    std::array<Page, 2> pages_{};
    std::array<uint8_t, 16> palette_ = STANDARD_PALETTE;
    int active_ = 0, visible_ = 0;
    int row_ = 1, column_ = 1;
    int foreground_ = 7, background_ = 0;
    bool programmable_ = true;
    bool lastWrapped_ = false;
    uint64_t generation_ = 0;
};

} // namespace talv
