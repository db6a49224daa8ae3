#pragma once
#include <deque>

#include "platform/terminal/terminal_keys.h"

namespace talv {

// Reads the terminal through ncurses and queues the keys as the PC gives
// them. Needs a running TerminalSession.
class TerminalKeyboard {
public:
    explicit TerminalKeyboard(const FunctionKeys& functionKeys);

    // Waits up to waitMs (asleep in the kernel) for input, then takes all
    // that is waiting. Returns true when the terminal changed its size.
    bool pump(int waitMs);

    std::deque<KeyCommand>& keys() { return decoder_.keys(); }

private:
    KeyDecoder decoder_;
    int timeout_ = -2;
};

} // namespace talv
