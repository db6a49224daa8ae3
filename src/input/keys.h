#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace talv {

// The key being handled and the small key routines every prompt uses.
class Keys {
public:
    explicit Keys(Platform& platform) : platform_(platform) {}

    // Written by the operations below; everyone else reads them.
    KeyCommand keyCommand;
    int16_t keyCode = 0;
    KeyCommand savedKey;

    // One key without waiting into the key command; empty when none is there.
    void readKeyCommand() { keyCommand = readKeyNow(); }
    // A command given in place of a typed key.
    void setKeyCommand(char key) { keyCommand.assign(1, key); }
    void clearKeyCommand() { keyCommand.clear(); }
    void setKeyCode(int16_t code) { keyCode = code; }
    // The key command kept through a flush: saveKey, flushKeys, restoreKey.
    void saveKey() { savedKey = keyCommand; }
    void restoreKey() { keyCommand = savedKey; }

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
    Platform& platform_;
};

} // namespace talv
