#include <gtest/gtest.h>

#include <set>

#include "platform/terminal/terminal_cp437.h"

using namespace talv;

namespace {

TEST(TerminalCp437, GlyphsOfControlCodesAndUpperHalf)
{
    struct Case {
        uint8_t code;
        char32_t glyph;
    };
    // 0xE1 is the German sharp s and 0xE6 the micro sign, not the Greek letters that look like
    // them.
    const Case cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x04, U'\u2666'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
        {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},
        {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'},
        {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
        {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF0, U'\u2261'}, {0xF9, U'\u2219'},
        {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << "code " << int(c.code);
}

TEST(TerminalCp437, TypedGlyphsMapBackToTheirCode)
{
    std::set<char32_t> seen;
    // Code 0 is left out because it shows as a space, as 0x20 does; a repeated glyph would leave
    // the way back undecided.
    for (int code = 1; code < 256; ++code) {
        char32_t g = cp437ToUnicode(uint8_t(code));
        EXPECT_TRUE(seen.insert(g).second) << "code " << code << " repeats a glyph";
        EXPECT_EQ(unicodeToCp437(g), uint8_t(code));
    }
    EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not in the code page
}

TEST(TerminalCp437, FallbacksArePrintableAndLinesUseLineDrawing)
{
    for (int code = 0; code < 256; ++code) {
        Cp437Fallback f = cp437Fallback(uint8_t(code));
        // This holds for control codes too, so a fallback can never send the terminal a command.
        EXPECT_TRUE(f.ascii >= 0x20 && f.ascii <= 0x7E) << "code " << code;
        if (code >= 0x20 && code <= 0x7E) {
            EXPECT_EQ(f.ascii, char(code));
        }
        // Every single and double line piece has a line-drawing stand-in.
        if (code >= 0xB3 && code <= 0xDA) {
            EXPECT_NE(f.acs, 0) << "code " << code;
        }
    }
    struct Case {
        uint8_t code;
        char acs, ascii;
    };
    // The letters are those of the VT100 line-drawing set, which has single lines only, so double
    // pieces share them. The character '0' there is a solid block, while a plain 0 means that no
    // letter exists and ASCII must serve.
    const Case cases[] = {
        {0xCD, 'q', '-'}, {0xBA, 'x', '|'}, {0xC9, 'l', '+'}, {0xBB, 'k', '+'}, {0xC8, 'm', '+'},
        {0xBC, 'j', '+'}, {0xCC, 't', '+'}, {0xB9, 'u', '+'}, {0xCA, 'v', '+'}, {0xCB, 'w', '+'},
        {0xCE, 'n', '+'}, {0xB0, 'h', '#'}, {0xDB, '0', '#'}, {0xFE, '0', '#'}, {0x04, '`', '*'},
        {0x10, '+', '>'}, {0x11, ',', '<'}, {0xF8, 'f', 'o'}, {0xF9, '~', '.'}, {0x82, 0, 'e'},
        {0x9A, 0, 'U'},   {0x7F, 0, '^'},   {0xF0, 0, '='},
    };
    for (const Case& c : cases) {
        Cp437Fallback f = cp437Fallback(c.code);
        EXPECT_EQ(f.acs, c.acs) << "code " << int(c.code);
        EXPECT_EQ(f.ascii, c.ascii) << "code " << int(c.code);
    }
}

} // namespace
