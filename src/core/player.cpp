#include "core/player.h"

namespace talv {

Player::Player(Platform& platform) : platform(platform)
{
    // Events the lower layers report, and what the layers above make of them.
    mscdex.onRequestFailed = [this](const FailedRequest& failure) { messageLine.showRequestError(failure); };
    driveCommands.onAudioStopped = [this] {
        tableOfContents.audioStopIssued = true;
        keyPanel.clearPlay();
    };
    playPosition.onPlaying = [this] { audioChannels.showPlaying(); };
    playPosition.marksOtherReports = [this] { return repeatModes.repeatMode == RepeatMode::Normal; };
}

DrivesParts Player::drivesParts()
{
    return {platform,        display,       colours,       keys,        mscdex,         ioctlQueries,
            driveCommands,   tableOfContents, playPosition, bigDigits,  keyPanel,       messageLine,
            screens,         drivePicture,  configuration, repeatModes, playQueue,      audioChannels,
            playControl,     driveSelection, discLoading};
}

CoreParts Player::coreParts()
{
    return {platform,      display,       colours,      keys,          mscdex,         ioctlQueries,  driveCommands,
            tableOfContents, playPosition, bigDigits,   keyPanel,      messageLine,    palette,       screens,
            drivePicture,  configuration, repeatModes,  playQueue,     shufflePlay,    sectionReplay, audioChannels,
            playControl,   trackEntry,    slideCue,     cueAndWalk,    discPoll,       driveSelection, discLoading};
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
