#include "core/player.h"

namespace talv {

Player::Player(Platform& platform) : platform(platform)
{
    device.onRequestFailed = [this](const RequestFailure& failure) { messages.showRequestError(failure); };
    commands.onAudioStopped = [this] {
        disc.audioStopIssued = YES;
        panel.clearPlay();
    };
}

int Player::run()
{
    try {
        startUp.startUp();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return 0;
}

} // namespace talv
