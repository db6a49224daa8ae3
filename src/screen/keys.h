#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace talv {

// The key being handled and the small key routines every prompt uses.
class Keys {
public:
    explicit Keys(Platform& platform) : platform_(platform) {}

    KeyCommand keyCommand;
    int16_t keyCode = 0;
    KeyCommand savedKey;

    // One key without waiting; empty when none is there.
    KeyCommand readKeyNow();
    void flushKeys();
    void waitKey();
    void normaliseKey();

private:
    Platform& platform_;
};

} // namespace talv
