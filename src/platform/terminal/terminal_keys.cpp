#include "platform/terminal/terminal_keys.h"

#include <charconv>
#include <utility>

#include "platform/terminal/terminal_cp437.h"

namespace talv {

namespace {

constexpr char32_t ESC = 27;

// Keys by the names ncurses gives them. Shifted cursor keys act as plain
// ones, as they do on a PC without Num Lock.
constexpr std::pair<std::string_view, int> SCAN_CODES[] = {
    {"KEY_UP", 72}, {"KEY_DOWN", 80}, {"KEY_LEFT", 75}, {"KEY_RIGHT", 77},
    {"KEY_HOME", 71}, {"KEY_END", 79}, {"KEY_PPAGE", 73}, {"KEY_NPAGE", 81},
    {"KEY_IC", 82}, {"KEY_DC", 83}, {"KEY_BTAB", 15},
    // Keypad in application mode.
    {"KEY_A1", 71}, {"KEY_A3", 73}, {"KEY_B2", 76}, {"KEY_C1", 79}, {"KEY_C3", 81},
    {"KEY_SR", 72}, {"KEY_SF", 80}, {"KEY_SLEFT", 75}, {"KEY_SRIGHT", 77},
    {"KEY_SHOME", 71}, {"KEY_SEND", 79}, {"KEY_SPREVIOUS", 73}, {"KEY_SNEXT", 81},
    {"KEY_SIC", 82}, {"KEY_SDC", 83},
    // Control (5) and Alt (3) with the cursor block, xterm style.
    {"kUP5", 141}, {"kDN5", 145}, {"kLFT5", 115}, {"kRIT5", 116}, {"kHOM5", 119},
    {"kEND5", 117}, {"kPRV5", 132}, {"kNXT5", 118}, {"kIC5", 146}, {"kDC5", 147},
    {"kUP3", 152}, {"kDN3", 160}, {"kLFT3", 155}, {"kRIT3", 157}, {"kHOM3", 151},
    {"kEND3", 159}, {"kPRV3", 153}, {"kNXT3", 161}, {"kIC3", 162}, {"kDC3", 163},
};

// Function key number n as ncurses counts them (13-24 shifted, 25-36 with
// Control, 49-60 with Alt) to the PC scan code; 0 for none.
int modifiedFunctionKeyScanCode(int n)
{
    struct Block {
        int first, scanF1, scanF11;
    };
    static constexpr Block BLOCKS[] = {{13, 84, 135}, {25, 94, 137}, {49, 104, 139}};
    for (const Block& b : BLOCKS) {
        int k = n - b.first;  // 0 = F1
        if (k >= 0 && k < 10) return b.scanF1 + k;
        if (k >= 10 && k < 12) return b.scanF11 + k - 10;
    }
    return 0;
}

int functionKeyNumber(std::string_view name)
{
    constexpr std::string_view PREFIX = "KEY_F(";
    if (!name.starts_with(PREFIX) || !name.ends_with(")")) return 0;
    std::string_view digits = name.substr(PREFIX.size(), name.size() - PREFIX.size() - 1);
    int n = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return error == std::errc{} && end == digits.data() + digits.size() ? n : 0;
}

} // namespace

FunctionKeys::FunctionKeys() { std::copy(START.begin(), START.end(), strings_.begin()); }

void FunctionKeys::assign(int key, char character)
{
    if (key >= 1 && key <= 12) strings_[size_t(key - 1)] = character;
}

int scanCodeOfKey(std::string_view name)
{
    for (auto& [keyName, code] : SCAN_CODES)
        if (keyName == name) return code;
    return 0;
}

void KeyDecoder::character(char32_t c)
{
    switch (escape_) {
    case Escape::None:
        if (c == ESC) escape_ = Escape::Started;
        else plain(c);
        return;
    case Escape::Started:
        if (c == '[') {
            escape_ = Escape::ControlSequence;
        } else if (c == 'O') {
            escape_ = Escape::SingleShift;
        } else if (c == ESC) {
            keys_.push_back("\x1b");  // Esc pressed twice
        } else if (c >= 0x20 && c <= 0x7E) {
            escape_ = Escape::None;  // Alt with a character: no PC key to give
        } else {
            keys_.push_back("\x1b");
            escape_ = Escape::None;
            plain(c);
        }
        return;
    case Escape::ControlSequence:
        // Parameters and intermediates 0x20-0x3F, then one final byte.
        if (c >= 0x20 && c <= 0x3F) return;
        escape_ = Escape::None;
        if (c < 0x40 || c > 0x7E) plain(c);
        return;
    case Escape::SingleShift:
        escape_ = Escape::None;
        if (c < 0x20 || c > 0x7E) plain(c);
        return;
    }
}

void KeyDecoder::keyCode(std::string_view name)
{
    if (escape_ == Escape::Started) keys_.push_back("\x1b");
    escape_ = Escape::None;

    if (int n = functionKeyNumber(name)) {
        if (n <= 12) keys_.push_back(KeyCommand(1, functionKeys_[n]));
        else if (int scan = modifiedFunctionKeyScanCode(n)) extended(scan);
        return;
    }
    if (name == "KEY_BACKSPACE") keys_.push_back("\b");
    else if (name == "KEY_ENTER") keys_.push_back("\r");
    else if (int scan = scanCodeOfKey(name)) extended(scan);
}

void KeyDecoder::endOfInput()
{
    if (escape_ == Escape::Started) keys_.push_back("\x1b");
    // An unfinished sequence is dropped.
    escape_ = Escape::None;
}

void KeyDecoder::plain(char32_t c)
{
    if (c == 127) {
        keys_.push_back("\b");  // what most terminals send for Backspace
    } else if (c == 0) {
        extended(3);  // Ctrl-@, as the PC gives it
    } else if (c < 128) {
        keys_.push_back(KeyCommand(1, char(c)));
    } else if (auto code = unicodeToCp437(c)) {
        keys_.push_back(KeyCommand(1, char(*code)));
    }
}

} // namespace talv
