#pragma once
#include <cstdint>

namespace talv {

class Player;

// Section replay and play-sleep.
class SectionReplay {
public:
    explicit SectionReplay(Player& player) : p(player) {}

    void replaySection();
    void togglePlaySleep();

private:
    Player& p;
};

} // namespace talv
