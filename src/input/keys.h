#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "state/input_state.h"

namespace talv {

// The key being handled and the small key routines every prompt uses.
class Keys {
public:
    // It owns the key being handled in the state.
    Keys(InputState& input, Platform& platform) : input_(input), platform_(platform) {}

    // The key being handled, for the other routines of the input layer.
    const InputState& input() const { return input_; }

    // One key without waiting into the key command; empty when none is there.
    void readKeyCommand() { input_.keyCommand = readKeyNow(); }
    // A command given in place of a typed key.
    void setKeyCommand(char key) { input_.keyCommand.assign(1, key); }
    void clearKeyCommand() { input_.keyCommand.clear(); }
    void setKeyCode(int16_t code) { input_.keyCode = code; }
    // The key command kept through a flush: saveKey, flushKeys, restoreKey.
    void saveKey() { input_.savedKey = input_.keyCommand; }
    void restoreKey() { input_.keyCommand = input_.savedKey; }

    // Q and Esc: they end the program, so nothing discards them.
    static bool endsProgram(const KeyCommand& key);

    // One key without waiting; empty when none is there.
    KeyCommand readKeyNow();
    // Discards the keys typed so far, up to a key that ends the program:
    // that one and what follows it stay to be read. The key command is left
    // empty.
    void flushKeys();
    void waitKey();
    void normaliseKey();

private:
    InputState& input_;
    Platform& platform_;
};

} // namespace talv
