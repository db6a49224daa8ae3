/*
 * Reads keys from the platform into keyCommand and keyCode, which hold the key being handled.
 */
#include "screen/keys.h"

namespace talv {

KeyCommand Keys::readKeyNow() { return platform_.readKey(); }

// Ends with keyCommand empty; keyCode keeps its former value.
void Keys::flushKeys()
{
    do {
        keyCommand = readKeyNow();
    } while (!keyCommand.empty());
}

void Keys::waitKey()
{
    for (;;) {
        keyCommand = readKeyNow();
        if (!keyCommand.empty()) break;
        platform_.waitForKey(Platform::FOREVER);
    }
    keyCode = uint8_t(keyCommand[0]);
}

void Keys::normaliseKey()
{
    // An empty command leaves the previous keyCode standing, so test keyCommand first. For 'q',
    // 113 becomes 81 and the command "Q".
    if (keyCommand.empty()) return;
    keyCode = uint8_t(keyCommand[0]);
    if (keyCode >= 'a' && keyCode <= 'z') {
        keyCode = int16_t(keyCode - ('a' - 'A'));
        keyCommand = std::string(1, char(keyCode));
    }
}

} // namespace talv
