/*
 * Checks how characters and named keys from the terminal library become the key strings a PC
 * program would read. Every test goes through decode, which feeds one KeyDecoder in order and
 * collects its keys. The decoder keeps state between inputs, because an Esc may be a key or the
 * start of a sequence, and only what follows, or the end of input, settles it.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/terminal/terminal_keys.h"

using namespace talv;

namespace {

using namespace std::string_literals;

// One thing the terminal library hands over: a character, a decoded key by
// name, or the end of what is waiting.
struct End {};
using Input = std::variant<char32_t, const char*, End>;

std::vector<KeyCommand> decode(const std::vector<Input>& inputs, FunctionKeys keys = {})
{
    KeyDecoder decoder(keys);
    for (const Input& in : inputs) {
        if (auto* c = std::get_if<char32_t>(&in)) decoder.character(*c);
        else if (auto* name = std::get_if<const char*>(&in)) decoder.keyCode(*name);
        else decoder.endOfInput();
    }
    // A last Esc is still undecided here; without this call a lone Esc would give no key.
    decoder.endOfInput();
    return {decoder.keys().begin(), decoder.keys().end()};
}

TEST(TerminalKeys, FunctionKeysDeliverTheirAssignedCharacters)
{
    FunctionKeys keys;
    // The character at n - 1 belongs to key Fn: F1 gives E, F9 gives L and F10 gives B.
    const char* start = "E_P;{[]}'LBF";
    for (int n = 1; n <= 12; ++n) {
        std::string name = "KEY_F(" + std::to_string(n) + ")";
        EXPECT_EQ(decode({name.c_str()}, keys), std::vector<KeyCommand>{std::string(1, start[n - 1])});
    }
    keys.assign(9, 'S');
    keys.assign(10, '|');
    keys.assign(0, 'x');   // no such key
    keys.assign(13, 'x');
    // F1 still gives E, so the assignments to 0 and 13 touched no neighbour.
    EXPECT_EQ(decode({"KEY_F(9)", "KEY_F(10)", "KEY_F(1)"}, keys), (std::vector<KeyCommand>{"S", "|", "E"}));
}

TEST(TerminalKeys, ExtendedKeysArriveAsZeroAndScanCode)
{
    struct Case {
        const char* name;
        KeyCommand key;  // empty: the key is ignored
    };
    // The s suffix keeps the leading zero byte; a plain literal would end there and read as an
    // ignored key. Numbers above F12 go on in twelves: Shift from 13, Ctrl from 25, Alt from 49.
    // In names such as kUP5 the last digit is the modifier, 5 for Ctrl and 3 for Alt.
    const Case cases[] = {
        {"KEY_UP", "\0H"s},     {"KEY_DOWN", "\0P"s},  {"KEY_LEFT", "\0K"s}, {"KEY_RIGHT", "\0M"s},
        {"KEY_HOME", "\0G"s},   {"KEY_END", "\0O"s},   {"KEY_PPAGE", "\0I"s}, {"KEY_NPAGE", "\0Q"s},
        {"KEY_IC", "\0R"s},     {"KEY_DC", "\0S"s},    {"KEY_BTAB", "\0\x0F"s}, {"KEY_SLEFT", "\0K"s},
        {"KEY_BACKSPACE", "\b"}, {"KEY_ENTER", "\r"},
        {"KEY_F(13)", "\0T"s},    // Shift-F1 84
        {"KEY_F(22)", "\0]"s},    // Shift-F10 93
        {"KEY_F(23)", "\0\x87"s}, // Shift-F11 135
        {"KEY_F(25)", "\0^"s},    // Ctrl-F1 94
        {"KEY_F(36)", "\0\x8A"s}, // Ctrl-F12 138
        {"KEY_F(49)", "\0h"s},    // Alt-F1 104
        {"KEY_F(60)", "\0\x8C"s}, // Alt-F12 140
        {"kUP5", "\0\x8D"s},    {"kLFT5", "\0s"s},     {"kRIT5", "\0t"s},     {"kUP3", "\0\x98"s},
        {"KEY_F(40)", ""},       {"KEY_F(x)", ""},      {"KEY_MOUSE", ""},     {"kDN7", ""},
    };
    for (const Case& c : cases) {
        std::vector<KeyCommand> expected;
        if (!c.key.empty()) expected.push_back(c.key);
        EXPECT_EQ(decode({c.name}), expected) << c.name;
    }
}

TEST(TerminalKeys, CharactersAsThePcGivesThem)
{
    struct Case {
        char32_t c;
        KeyCommand key;
    };
    // A typed zero becomes zero and 3, since a bare zero would look like the start of an extended
    // key. Codes 127 and 8 both give backspace. Other characters go through the code page, so é is
    // 0x82, and the euro sign, which has no code there, gives nothing.
    const Case cases[] = {
        {U'a', "a"},     {U'Q', "Q"},      {U' ', " "},        {13, "\r"},  {10, "\n"},   {9, "\t"},
        {127, "\b"},     {8, "\b"},        {3, "\x03"},        {0, "\0\x03"s},
        {U'é', "\x82"},  {U'£', "\x9C"},   {U'\u25A0', "\xFE"}, {U'\u20AC', ""},
    };
    for (const Case& c : cases) {
        std::vector<KeyCommand> expected;
        if (!c.key.empty()) expected.push_back(c.key);
        EXPECT_EQ(decode({c.c}), expected) << "U+" << std::hex << uint32_t(c.c);
    }
}

TEST(TerminalKeys, UnknownEscapeSequencesAreDroppedWhole)
{
    const char32_t ESC = 27;
    struct Case {
        const char* what;
        std::vector<Input> inputs;
        std::vector<KeyCommand> keys;
    };
    // After Esc and [ everything is swallowed up to a final character: in the unknown CSI, ~ ends
    // the sequence and the a after it is a key again. The end of input drops an unfinished
    // sequence, so z is not taken as its end. A control character also breaks the sequence off but
    // is itself delivered.
    const Case cases[] = {
        {"lone Esc", {ESC}, {"\x1b"}},
        {"Esc twice", {ESC, ESC}, {"\x1b", "\x1b"}},
        {"Esc, pause, Esc", {ESC, End{}, ESC}, {"\x1b", "\x1b"}},
        {"key then Esc", {U'q', ESC}, {"q", "\x1b"}},
        {"unknown CSI", {ESC, U'[', U'9', U'9', U'~', U'a'}, {"a"}},
        {"SGR mouse report", {ESC, U'[', U'<', U'0', U';', U'5', U';', U'7', U'M'}, {}},
        {"unknown SS3", {ESC, U'O', U'x', U'b'}, {"b"}},
        {"Alt with a letter", {ESC, U'x', U'y'}, {"y"}},
        {"unfinished CSI", {ESC, U'[', U'1', End{}, U'z'}, {"z"}},
        {"Esc before a decoded key", {ESC, "KEY_UP"}, {"\x1b", "\0H"s}},
        {"Esc before Enter", {ESC, char32_t(13)}, {"\x1b", "\r"}},
        {"control character inside CSI", {ESC, U'[', U'1', char32_t(13)}, {"\r"}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.inputs), c.keys) << c.what;
}

} // namespace
