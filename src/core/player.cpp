/*
 * Turns events raised by one subsystem into calls on others, so that a lower layer can affect a
 * higher one without knowing it. Handlers that must choose read the shared player state, and the
 * track announcement also remembers the last track and disc it dealt with. Control enters through
 * the run method, which starts the player up and then stays in the main loop; the loop calls back
 * into the handlers here on its passes. Since the loop does not return, a thrown ProgramEnd
 * carries the exit status out.
 */
#include "core/player.h"

#include "screen/track_list_page.h"

namespace talv {

// The subsystems are built by their initialisers in the header, in declaration order, so the
// platform must stay declared ahead of them. Some are handed references to later members (the
// clock gets the key panel), which must not be used during construction.
Player::Player(Platform& platform) : platform(platform) {}

// Events the lower layers report, and what the layers above make of them.
void Player::requestFailed(const FailedRequest& failure) { messageLine.showRequestError(failure); }
void Player::audioStopped()
{
    tableOfContents.noteAudioStopped();
    keyPanel.clearPlay();
}

void Player::readFault()
{
    // A lost sound has its own message without a position; other errors are shown with the minute
    // and second reported.
    if (state.request.requestError == int16_t(protocol::DriverError::SoundLost)) return messageLine.showSoundLost();
    MsfTime at = playPosition.reportedDiscTime();
    messageLine.showReadFault(at.minute, at.second);
}

void Player::discInfoAsked() { keyPanel.clearPlay(); }
void Player::driveBusy() { bigDigits.showActivityDiamond(); }
void Player::driveIdle() { bigDigits.hideActivityDiamond(); }
bool Player::activityMarkWanted() const { return state.picture.shown; }
void Player::tracksKnown() { drivePicture.colourDiscLine(); }
void Player::rangeRefused() { display.beep(); }
void Player::playing() { playControl.showPlaying(); }
void Player::otherReport(int adr)
{
    if (state.repeat.repeatMode == RepeatMode::Normal) keyPanel.showQModeMark(adr);
}
void Player::playStartWaiting() { keys.flushKeys(); }
void Player::nextDriveWanted() { driveSelection.continueOnNextDrive(); }
void Player::playShown() { audioChannels.lightPlaying(); }
void Player::driveResetWanted()
{
    driveCommands.resetDrive();
    waitResetEnd();
}

void Player::stoppedByKey() { discLoading.unlockDoor(); }
void Player::resumeComing() { discLoading.lockDoor(); }

void Player::waitResetEnd()
{
    messageLine.showResetWait();
    // Four holds of one second: the reset line stands for about four seconds, and the event that
    // asked for the reset returns only after that.
    for (int i = 0; i < 4; ++i) platform.holdSeconds(1);
    messageLine.clearStatusLine();
}
void Player::queueModeLeft() { playControl.leavePause(); }
void Player::menuOpenedInPause() { playControl.pauseOrRelease(); }
void Player::queueModeEntered() { repeatModes.repeatModeToNormal(); }
void Player::queueLabelComing()
{
    messageLine.clearStatusLine();
    repeatModes.removeRepeatPanelIfUp();
}
void Player::cuePointShown(const PositionReport& shown) { ioctlQueries.showPosition(shown); }
void Player::cueTakesPlay() { playControl.leaveSpecialPlay(); }
void Player::cueHeld() { playControl.enterPause(); }
void Player::trackStartCued(int16_t track)
{
    playControl.setTargetTrack(track);
    playControl.stopInPause();
}
void Player::discFound() { repeatModes.repeatModeToNormal(); }
void Player::beginMarkCued(const MsfTime& start)
{
    repeatModes.moveBeginMark(start);
    // The mark moves in any case, but it is drawn only while the time panel is up to show it.
    if (state.panel.repeatPanel == RepeatPanel::TimePanel) repeatModes.showSectionMarks();
}
void Player::walkStarting()
{
    repeatModes.removeRepeatPanelIfUp();
}
void Player::silentCueStarting()
{
    audioChannels.setChannelMode(ChannelMode::Mute);
    audioChannels.applyChannelMode();
}
void Player::silentCueOver(ChannelMode restored)
{
    audioChannels.setChannelMode(restored);
    audioChannels.applyChannelMode();
    // The silent play drew the muted mode's blank in the F10 cap.
    audioChannels.showChannelMode();
}
void Player::tracksTyped(int16_t begin, int16_t finish) { repeatModes.setRepeatTracks(begin, finish); }
void Player::typedTracksShown() { repeatModes.showRepeatTracks(); }
void Player::newDiscComing()
{
    playQueue.clearQueue();
    playQueue.dropQueueMode();
    keyPanel.resetRulerMarker();
    playControl.forgetPause();
}
void Player::audioTracksRead() { repeatModes.setRepeatTracks(state.disc.firstAudioTrack, state.disc.lastAudioTrack); }
void Player::discRangeSet() { keyPanel.showMarkerAtDiscStart(); }
void Player::driveAnswers()
{
    if (driveCommands.channelSettingOwed) driveCommands.setAudioChannels();
}
void Player::discToCheck() { messageLine.showCheckDisc(); }
void Player::discTotalsCleared() { bigDigits.showIdleTime(); }
void Player::discUnanswered() { bigDigits.hideActivityDiamond(); }
void Player::discLengthRead(int16_t minutes)
{
    bigDigits.setDiscMinutes(minutes);
    bigDigits.showDiscTotals();
}
// Raised on each pass that finds the drive not playing, so it also comes when the play light is
// already out.
void Player::playEnded() { keyPanel.clearPlay(); }
void Player::discNotReady() { discLoading.waitForDisc(); }
void Player::discUnread() { discPoll.pollDisc(); }
void Player::stopFound() { keyPanel.lightStop(); }
void Player::keyToHandle()
{
    // The automatic play puts P in the key command as well, so hiding the legend on P would take
    // it away without a key being typed. A typed P therefore leaves it up too.
    if (state.input.keyCommand != "P" && messageLine.legendShown) messageLine.hideKeyLegend();
}

int32_t Player::playFollowed()
{
    if (!state.panel.playLit) {
        playControl.showPlaying();
        keyPanel.notePlayLit();
    }
    bigDigits.updatePositionDisplay();
    announceTrack();
    // The loop waits this many frames before the next round, so the count is taken after the clock
    // has been brought up to date.
    return bigDigits.framesUntilChange();
}

void Player::announceTrack()
{
    const int track = ioctlQueries.qChannel().track.value();
    // The lead-out tells one disc from the next well enough here.
    const int disc = PlayPosition::msfToFrames(state.disc.leadOut);
    // Both must match: track 1 of a new disc after track 1 of the old one is still announced if
    // the lead-outs differ.
    if (track == announcedTrack_ && disc == announcedDisc_) return;
    // Noted before the text is looked up, so a track without a title costs one lookup and not one
    // on every round.
    announcedTrack_ = track;
    announcedDisc_ = disc;
    const DiscText text = platform.machine().discText(mscdex.driveLetters[size_t(mscdex.currentDrive)]);
    const TrackText* own = text.track(track);
    if (!own || own->title.empty()) return;
    std::string line = own->title;
    // The performer is added only where it differs from the disc's: on a disc by A, a track by A
    // shows its title alone, one by B shows "title / B".
    if (!own->performer.empty() && own->performer != text.performer) line += " / " + own->performer;
    messageLine.clearStatusLine();
    messageLine.startMessage();
    display.printText(cp437Text(line, 76));
}

void Player::listOpenedInPause() { playControl.pauseOrRelease(); }
void Player::driveLeft()
{
    // Both must go: the loop lights the stop symbol again on each pass while the transport counts
    // as stopped, and starts no play by itself.
    keyPanel.clearStop();
    playControl.clearStopped();
}
void Player::driveChosen() { tableOfContents.resetAttempts(); }
void Player::driveListChanged()
{
    repeatModes.removeRepeatPanelIfUp();
    driveList.draw();
}
void Player::listLeftOverDisc() { repeatModes.removeRepeatPanel(); }
void Player::driveIdentified() { audioChannels.showChannelMode(); }
void Player::driveSwitched(bool taken)
{
    driveCommands.resetChannels(state.settings.leftVolume, state.settings.rightVolume);
    audioChannels.setChannelMode(ChannelMode::Stereo);
    // Sent last, after the volumes have been reset, and only if the drive was taken.
    if (taken) driveCommands.setAudioChannels();
}
void Player::noAudioSupport() { messageLine.showNoAudioSupport(); }
void Player::powerPromptShown() { messageLine.showPowerPrompt(); }
void Player::powerPromptAnswered() { messageLine.clearStatusLine(); }
void Player::playOptionAnswered() { messageLine.hideKeyLegend(); }

void Player::driveKeyTyped() { driveSelection.selectDrive(); }
void Player::discWaitInQueueMode() { playQueue.toggleQueueMode(); }
void Player::repeatPanelGone()
{
    sectionReplay.withdrawPlaySleep();
    messageLine.clearStatusLine();
}
void Player::barRowCleared() { messageLine.clearStatusLine(); }
void Player::softKeysFreed()
{
    audioChannels.showChannelMode();
    // The same character that start-up gives F9.
    platform.assignFunctionKey(9, '\'');
}
void Player::softKeysTaken()
{
    platform.assignFunctionKey(10, '|');
    platform.assignFunctionKey(9, 'S');
}
void Player::playSleepWithdrawn() { messageLine.clearStatusLine(); }
void Player::sleepStarting() { driveCommands.stopAudio(); }
void Player::sleepOver() { discLoading.checkMediaChange(); }
void Player::discGone()
{
    bigDigits.forgetPosition();
    screens.drawDigitBox();
    tableOfContents.clearDiscKinds();
}
void Player::programLeft() { screens.drawClosingScreen(); }
void Player::ejectAsked() { bigDigits.hideActivityDiamond(); }
void Player::discCleared()
{
    if (!state.panel.keepDriveList) repeatModes.removeRepeatPanel();
    repeatModes.repeatModeToNormal();
}
void Player::discAwaited() { repeatModes.repeatModeToNormal(); }

int Player::run()
{
    try {
        // This can end the program too: without MSCDEX it throws ProgramEnd with status 0, and the
        // main loop is never entered.
        startUp();
        mainLoop.mainLoop();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

}  // namespace talv
