#include "core/player.h"

Player::Player(Platform& platform) : platform(platform) {}

int Player::run()
{
    try {
        startUp.startUp();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return 0;
}
