#include "core/player.h"

Player::Player(Platform& platform) : platform(platform) {}

int Player::run()
{
    try {
        startUp.startUp();
    } catch (const ProgramEnd& end) {
        ended_ = true;
        return end.status;
    }
    ended_ = true;
    return 0;
}
