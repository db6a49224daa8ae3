#include "core/player.h"

namespace talv {

Player::Player(Platform& platform) : platform(platform)
{
    // Events the lower layers report, and what the layers above make of them.
    mscdex.onRequestFailed = [this](const FailedRequest& failure) { messageLine.showRequestError(failure); };
    mscdex.onReadFault = [this] {
        MsfTime at = playPosition.reportedDiscTime();
        messageLine.showReadFault(at.minute, at.second);
    };
    driveCommands.onAudioStopped = [this] {
        tableOfContents.audioStopIssued = true;
        keyPanel.clearPlay();
    };
    playPosition.onPlaying = [this] { audioChannels.showPlaying(); };
    playPosition.marksOtherReports = [this] { return repeatModes.repeatMode == RepeatMode::Normal; };
}

int Player::run()
{
    try {
        startUp.startUp();
        mainLoop.mainLoop();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

} // namespace talv
