#pragma once
#include <cstdint>
#include <optional>

namespace talv {

// Code page 437 as the PC draws it: every code, control codes included, is a
// glyph. Code 0 is drawn as a space (U+0000 has no width).
char32_t cp437ToUnicode(uint8_t code);

// The code whose glyph is this character, for keys typed as Unicode.
std::optional<uint8_t> unicodeToCp437(char32_t character);

// What to draw where the locale cannot encode a glyph: a line-drawing
// character (its VT100 letter as ncurses' ACS tables use it), or 0 for none,
// and a plain ASCII stand-in for terminals without line drawing.
struct Cp437Fallback {
    char acs = 0;
    char ascii = '?';
};
Cp437Fallback cp437Fallback(uint8_t code);

} // namespace talv
