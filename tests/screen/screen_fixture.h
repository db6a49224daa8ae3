#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/player.h"
#include "rig/virtual_platform.h"

namespace screen_test {

using namespace talv;

// CP437 code to UTF-8 for the glyphs the screens use; any other code below
// 32 or above 126 shows as '?'.
inline std::string glyph(uint8_t code)
{
    static const std::map<int, std::string> glyphs = {
        {4, "♦"},   {16, "►"},  {17, "◄"},  {27, "←"},  {127, "⌂"}, {179, "│"}, {180, "┤"},
        {191, "┐"}, {192, "└"}, {193, "┴"}, {194, "┬"}, {195, "├"}, {196, "─"}, {197, "┼"},
        {205, "═"}, {217, "┘"}, {218, "┌"}, {219, "█"}, {220, "▄"}, {221, "▌"}, {223, "▀"},
        {240, "≡"}, {249, "·"}, {254, "■"},
    };
    auto it = glyphs.find(code);
    if (it != glyphs.end()) return it->second;
    if (code >= 32 && code <= 126) return std::string(1, char(code));
    return "?";
}

// The characters of a row, columns from..to, as UTF-8.
inline std::string screenText(const TextScreen& s, int page, int row, int from, int to)
{
    std::string out;
    for (int c = from; c <= to; ++c) out += glyph(s.cell(page, row, c).character);
    return out;
}

// One big digit with its tens glyph at column: "0"-"9", " " for an empty
// place, "?" for anything else.
inline std::string bigDigit(const TextScreen& s, int column)
{
    static const std::map<std::string, std::string> shapes = {
        {"┌─┐│ │└─┘", "0"}, {" ┐  │  ┴ ", "1"}, {"┌─┐┌─┘└──", "2"}, {"┌─┐ ─┤└─┘", "3"},
        {"┬ ┌└─┼  ┴", "4"}, {"┌─ └─┐──┘", "5"}, {"┌─ ├─┐└─┘", "6"}, {"┌─┐  │  ┴", "7"},
        {"┌─┐├─┤└─┘", "8"}, {"┌─┐└─┤ ─┘", "9"},
    };
    std::string shape;
    for (int row = 7; row <= 9; ++row) shape += screenText(s, 0, row, column, column + 2);
    if (shape == "         ") return " ";
    auto it = shapes.find(shape);
    return it == shapes.end() ? "?" : it->second;
}

// Track, index, minute and second cells of page 0: "TT II MM SS".
inline std::string bigClockOf(const TextScreen& s)
{
    std::string out;
    for (int column : {6, 16, 26, 36}) {
        if (!out.empty()) out += " ";
        out += bigDigit(s, column) + bigDigit(s, column + 4);
    }
    return out;
}

inline std::string repeat(int count, const std::string& s)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += s;
    return out;
}

// Attributes: blink << 7 | background << 4 | foreground.
constexpr uint8_t colour(int foreground, int background) { return uint8_t(background << 4 | foreground); }

// Attribute runs: {count, attribute}, ...
inline std::vector<uint8_t> runs(std::initializer_list<std::pair<int, uint8_t>> list)
{
    std::vector<uint8_t> out;
    for (auto [count, a] : list) out.insert(out.end(), size_t(count), a);
    return out;
}

// A player over the virtual platform, with no drive: enough to call the
// drawing operations directly and read the cells back.
class ScreenFixture : public ::testing::Test {
protected:
    VirtualPlatform platform;
    Player player{platform};

    const TextScreen& screen() { return platform.screen(); }
    const TextScreen::Cell& cell(int row, int column, int page = 0) { return screen().cell(page, row, column); }
    uint8_t attr(int row, int column, int page = 0) { return cell(row, column, page).attribute; }
    std::string text(int row, int from, int to, int page = 0) { return screenText(screen(), page, row, from, to); }

    std::vector<uint8_t> attrs(int row, int from, int to, int page = 0)
    {
        std::vector<uint8_t> out;
        for (int c = from; c <= to; ++c) out.push_back(attr(row, c, page));
        return out;
    }

    // The two digits of a big-digit cell (tens at column, units at column+4).
    std::string bigDigits(int column) { return bigDigit(screen(), column) + bigDigit(screen(), column + 4); }
    std::string bigClock() { return bigClockOf(screen()); }
};

} // namespace screen_test
