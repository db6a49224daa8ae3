/*
 * Takes keys from the platform into the key command and key code: draining what waits, blocking
 * for one, or folding a letter to upper case.
 */
#include "core/keys.h"

#include "core/player.h"

namespace talv {

KeyCommand Keys::readKeyNow() { return p.platform.readKey(); }

void Keys::flushKeys()
{
    do {
        keyCommand = readKeyNow();
    } while (!keyCommand.empty());
}

void Keys::waitKey()
{
    do {
        keyCommand = readKeyNow();
    } while (keyCommand.empty());
    keyCode = uint8_t(keyCommand[0]);
}

void Keys::normaliseKey()
{
    if (keyCommand.empty()) return;
    keyCode = uint8_t(keyCommand[0]);
    // 'a' is 97 and becomes 65, 'A'.
    if (keyCode >= 97 && keyCode <= 122) {
        keyCode = int16_t(keyCode - 32);
        keyCommand = std::string(1, char(keyCode));
    }
}

} // namespace talv
