#pragma once
#include <cstdint>

class Player;

// Shuffle play.
class ShufflePlay {
public:
    explicit ShufflePlay(Player& player) : p(player) {}

    void startShufflePlay();

private:
    Player& p;
};
