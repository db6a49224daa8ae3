#pragma once
#include <cstdint>

namespace talv {

class Player;

// Moving through the disc with the cursor keys.
class SlideCue {
public:
    explicit SlideCue(Player& player) : p(player) {}

    int16_t savedChannelMode = 0;

    void slideCue();

private:
    Player& p;
};

} // namespace talv
