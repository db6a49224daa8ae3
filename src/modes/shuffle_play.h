#pragma once
#include <cstdint>

namespace talv {

class Player;

// Shuffle play.
class ShufflePlay {
public:
    explicit ShufflePlay(Player& player) : p(player) {}

    void startShufflePlay();

private:
    Player& p;
};

} // namespace talv
