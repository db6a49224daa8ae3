#pragma once
#include <cstdint>

namespace talv {

// Shuffle play.
class ShufflePlay {
public:
    void startShufflePlay();
};

} // namespace talv
