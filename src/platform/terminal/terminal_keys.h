#pragma once
#include <array>
#include <deque>
#include <string_view>

#include "platform/platform.h"

namespace talv {

// The one-character strings F1-F12 deliver, reassignable at any time.
class FunctionKeys {
public:
    static constexpr std::string_view START = "E_P;{[]}'LBF";

    FunctionKeys();
    // key 1-12; other numbers are ignored.
    void assign(int key, char character);
    char operator[](int key) const { return strings_[size_t(key - 1)]; }

private:
    std::array<char, 12> strings_{};
};

// Turns what the terminal library reads into the keys a PC keyboard gives:
// ordinary characters as they are (non-ASCII ones back to their code-page
// 437 code), Enter 13, Backspace 8, F1-F12 as their assigned characters,
// other extended keys as character 0 plus the PC scan code. Escape
// sequences the terminal library did not recognise are dropped whole
// instead of arriving as Esc followed by junk.
class KeyDecoder {
public:
    explicit KeyDecoder(const FunctionKeys& functionKeys) : functionKeys_(functionKeys) {}

    // A character as read.
    void character(char32_t c);
    // A key the library decoded, by its keyname() ("KEY_F(3)", "kUP5").
    void keyCode(std::string_view name);
    // Nothing more is waiting: a lone ESC was the Esc key.
    void endOfInput();

    std::deque<KeyCommand>& keys() { return keys_; }

private:
    enum class Escape { None, Started, ControlSequence, SingleShift };

    void plain(char32_t c);
    void extended(int scanCode) { keys_.push_back(KeyCommand{'\0', char(scanCode)}); }

    const FunctionKeys& functionKeys_;
    Escape escape_ = Escape::None;
    std::deque<KeyCommand> keys_;
};

// The PC scan code of a named non-function key, or 0.
int scanCodeOfKey(std::string_view name);

} // namespace talv
