#include "input/keys.h"

namespace talv {

KeyCommand Keys::readKeyNow() { return platform_.readKey(); }

bool Keys::endsProgram(const KeyCommand& key) { return key == "\x1b" || key == "Q" || key == "q"; }

void Keys::flushKeys()
{
    for (;;) {
        const KeyCommand next = platform_.peekKey();
        if (next.empty() || endsProgram(next)) break;
        platform_.readKey();
    }
    keyCommand.clear();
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
    if (keyCommand.empty()) return;
    keyCode = uint8_t(keyCommand[0]);
    if (keyCode >= 'a' && keyCode <= 'z') {
        keyCode = int16_t(keyCode - ('a' - 'A'));
        keyCommand = std::string(1, char(keyCode));
    }
}

} // namespace talv
