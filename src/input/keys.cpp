/*
 * Moves keys from the platform into the shared input state, the key's text as keyCommand and its
 * first byte as keyCode. waitKey fills both, and normaliseKey then folds a to z into capitals, so
 * a prompt calls them in that order.
 */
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
    input_.keyCommand.clear();
}

void Keys::waitKey()
{
    for (;;) {
        input_.keyCommand = readKeyNow();
        if (!input_.keyCommand.empty()) break;
        // Waking up is not taken as proof of a key: the loop reads again and waits again if
        // nothing came.
        platform_.waitForKey(Platform::FOREVER);
    }
    input_.keyCode = uint8_t(input_.keyCommand[0]);
}

void Keys::normaliseKey()
{
    if (input_.keyCommand.empty()) return;
    input_.keyCode = uint8_t(input_.keyCommand[0]);
    if (input_.keyCode >= 'a' && input_.keyCode <= 'z') {
        input_.keyCode = int16_t(input_.keyCode - ('a' - 'A'));
        input_.keyCommand = std::string(1, char(input_.keyCode));
    }
}

} // namespace talv
