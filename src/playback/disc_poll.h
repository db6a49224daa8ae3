#pragma once
#include <cstdint>

namespace talv {

class Player;

// Bringing a new disc in.
class DiscPoll {
public:
    explicit DiscPoll(Player& player) : p(player) {}

    void pollDisc();
    void drawTrackDots();
    void waitResetEnd();
    void captureSectionStart();

private:
    Player& p;
};

} // namespace talv
