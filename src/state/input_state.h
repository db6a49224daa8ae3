#pragma once
#include <cstdint>
#include <string>

namespace talv {

// The key being handled. Written by the keyboard routines (Keys); read by
// the main loop, the prompts and every wait that stops for a key.
struct InputState {
    // The key as read: empty, one character, or character 0 followed by
    // the scan code of an extended key (the platform's KeyCommand).
    std::string keyCommand;
    // The key a prompt reads, as one code.
    int16_t keyCode = 0;
    // The key command kept through a flush.
    std::string savedKey;
};

} // namespace talv
