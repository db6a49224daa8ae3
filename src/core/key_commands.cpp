// The key table: which key runs which command, and how each command ends.
// A new key gets a row here and a handler below.
#include "core/key_commands.h"

#include "core/player.h"

#include "device/drive_commands.h"
#include "device/ioctl_queries.h"
#include "device/mscdex.h"
#include "drives/disc_loading.h"
#include "drives/drive_selection.h"
#include "input/keys.h"
#include "modes/audio_channels.h"
#include "modes/configuration.h"
#include "modes/play_queue.h"
#include "modes/repeat_modes.h"
#include "modes/section_replay.h"
#include "modes/shuffle_play.h"
#include "platform/platform.h"
#include "playback/cue_and_walk.h"
#include "playback/disc_poll.h"
#include "playback/play_control.h"
#include "playback/slide_cue.h"
#include "playback/track_entry.h"
#include "screen/big_digits.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"
#include "screen/message_line.h"
#include "screen/palette.h"
#include "screen/screens.h"
#include "screen/track_list_page.h"
#include "platform/dos/cd_time.h"

#include <algorithm>
#include <vector>

namespace talv {

using M = KeyCommands;

// Letters stand in upper case because their rows are matched after the key has been folded; the
// rows that return at once are matched as typed and hold no letters. No character stands in two
// rows, and 0 has none. MediaKeys pushes space, P, _, ', ;, + and - as keys, so moving one of
// these to another command also changes what the desktop's controls do.
std::span<const KeyCommands::KeyBinding> KeyCommands::keyTable()
{
    // In the order they are matched. Columns: keys, handler, returns at once,
    // clears play, flushes keys.
    static const KeyBinding KEY_TABLE[] = {
        {"{}[]", &M::skipTime, true, true, false},
        {" ", &M::pauseOrRelease, true, true, true},
        {">.'", &M::skipTrack, true, false, false},
        {"<,;", &M::skipTrack, true, false, false},
        {"|", &M::replaySection, true, false, false},
        {"B", &M::setBeginMark, false, false, false},
        {"F", &M::setFinishMark, false, false, false},
        {"C", &M::cueTrackStart, false, true, false},
        {"/", &M::startShufflePlay, false, true, false},
        {"W", &M::walkTracks, false, false, false},
        {"P", &M::playOrContinue, false, false, true},
        {"R", &M::cycleRepeatMode, false, false, false},
        {"S", &M::toggleSectionRepeat, false, false, false},
        {"M", &M::openQueueMenu, false, false, false},
        {"T", &M::toggleQueueMode, false, false, false},
        {"I", &M::showDriveInfo, false, false, false},
        {"Y", &M::toggleTrackScale, false, false, false},
        {"G", &M::cycleTimeMode, false, false, false},
        {"ZXV", &M::changePaperColour, false, false, false},
        {"L", &M::cycleChannelMode, false, false, false},
        {"*", &M::toggleAddressingModeKey, false, false, false},
        {"=", &M::togglePlaySleep, false, false, false},
        {"U", &M::unlockDoor, false, false, false},
        {"!", &M::resetDriveWithBeep, false, false, false},
        {"@", &M::showCreditLine, false, false, false},
        {"Q", &M::quit, false, false, false},
        {"#", &M::resetDriveAndReadDisc, false, true, false},
        {"H?", &M::showHelpPage, false, false, false},
        {"N", &M::showTrackList, false, false, false},
        {"+-", &M::stepVolume, false, false, false},
        {"`~", &M::drawTrackDots, false, false, false},
        {"O", &M::askPlayOptions, false, false, false},
        {"$", &M::toggleErrorReport, false, false, false},
        {"_", &M::stopOrResume, false, false, false},
        {"K", &M::toggleChannelRestart, false, false, false},
        {"123456789", &M::enterStartTrack, false, false, false},
    };
    // The span only points at the table, which is static and so outlives the call.
    return KEY_TABLE;
}

void Player::skipTime(char key) { playControl.skipTime(key); }
void Player::pauseOrRelease(char) { playControl.pauseOrRelease(); }
// The row for these keys does not flush, because whether to do so depends on the result of the
// skip, known only here.
void Player::skipTrack(char key)
{
    // What was typed while the drive moved to the track is not kept.
    if (playControl.skipTrack(key)) keys.flushKeys();
}

void Player::replaySection(char)
{
    // The replay takes the key; whatever it leaves is kept through the flush.
    Keys& k = keys;
    // The result is kept in a local, since the key command is cleared before it is acted on.
    const bool atOnce = sectionReplay.replaySection(state.repeat.repeatMode);
    // Whatever the play's start wait left, the bar command is not seen again.
    k.clearKeyCommand();
    if (atOnce) repeatModes.resetSectionPasses();
    // Save, flush and restore must stay in this order, and behind the clearing above: saved
    // earlier, the bar command itself could come back after the flush and run again.
    k.saveKey();
    k.flushKeys();
    k.restoreKey();
}

void Player::setBeginMark(char) { repeatModes.setBeginMark(); }
void Player::setFinishMark(char) { repeatModes.setFinishMark(); }
void Player::cueTrackStart(char) { cueAndWalk.cueTrackStart(); }
void Player::startShufflePlay(char)
{
    // A false result leaves the play as it is. The play is started directly on playControl, so the
    // flush in P's row does not apply to it.
    if (shufflePlay.startShufflePlay()) playControl.playOrContinue();
}

void Player::walkTracks(char)
{
    // The status line is cleared before the walk, so that nothing the walk leaves there is wiped.
    messageLine.clearStatusLine();
    cueAndWalk.walkTracks();
    playControl.leaveSpecialPlay();
    // A key command still waiting after the walk takes precedence: play starts here only when
    // there is none, and otherwise the main loop gets that key.
    if (state.input.keyCommand.empty()) playControl.playOrContinue();
}

void Player::playOrContinue(char) { playControl.playOrContinue(); }
void Player::cycleRepeatMode(char) { repeatModes.cycleRepeatMode(); }
void Player::toggleSectionRepeat(char) { repeatModes.toggleSectionRepeat(); }

void Player::openQueueMenu(char)
{
    // The media check follows the menu, so a disc changed while the menu was open is looked for
    // before the loop goes on.
    playQueue.openQueueMenu();
    discLoading.checkMediaChange();
}

void Player::toggleQueueMode(char) { playQueue.toggleQueueMode(); }

void Player::showDriveInfo(char) { screens.showDriveInfo(); }
void Player::toggleTrackScale(char) { bigDigits.toggleTrackScale(); }
void Player::cycleTimeMode(char) { bigDigits.cycleTimeMode(); }

void Player::changePaperColour(char key)
{
    // The panel is redrawn after the colour change so that it takes the new paper. Z, X and V all
    // come through here, but only V adds the version line.
    palette.changePaperColour(key);
    repeatModes.redrawPanel();
    if (key == 'V') palette.showVersionLine();
}

void Player::cycleChannelMode(char) { audioChannels.cycleChannelMode(); }
void Player::toggleAddressingModeKey(char) { toggleAddressingMode(); }

void Player::toggleAddressingMode()
{
    // There are three outcomes: a failed status leaves the status line untouched, a drive without
    // Red Book gets a yellow notice and a beep, and otherwise the mode is named. The name is read
    // from mscdex after the toggle, so it is the mode now in force.
    AddressingChange change = ioctlQueries.toggleAddressingMode();
    if (change == AddressingChange::StatusFailed) return;
    Display& d = display;
    d.placeCursor(STATUS_ROW, 5);
    d.setColour(Colours::textColour, Colours::backColour);
    if (change == AddressingChange::NoRedBook) {
        d.setColour(Colours::yellowColour);
        d.printText("No Redbook support");
        d.beep();
        messageLine.holdStatusLine();
        return;
    }
    d.printText(mscdex.addressingMode == protocol::AddressingMode::RedBook ? "Redbook Min Sec Frame" : "HSG Sector");
    d.printText(" mode");
    messageLine.holdStatusLine();
}

void Player::togglePlaySleep(char) { sectionReplay.togglePlaySleep(state.repeat.repeatMode); }
void Player::unlockDoor(char) { discLoading.unlockDoor(); }

void Player::resetDriveWithBeep(char)
{
    display.beep();
    // The handler puts the play symbol out itself, as the row for ! does not ask for it; the row
    // for # does, so that handler has no such call.
    keyPanel.clearPlay();
    driveCommands.resetDrive();
    waitResetEnd();
}

void Player::showCreditLine(char) { screens.showCreditLine(); }

void Player::quit(char)
{
    // A cleared light-grey screen; the door stays as it is.
    display.setColour(Colours::textColour, Colours::backColour);
    display.clearScreen();
    // The exception unwinds through the main loop to runPlayer, which takes its status and gives
    // the terminal back; this also keeps the promise of [[noreturn]].
    throw ProgramEnd{0};
}

void Player::resetDriveAndReadDisc(char)
{
    driveCommands.resetDrive();
    waitResetEnd();
    // The disc is marked unread between the reset and the poll, so the poll does not go by what
    // was known before. Automatic play is released only if that poll leaves the disc ready.
    discLoading.markDiscUnread();
    discPoll.pollDisc();
    if (state.loading.discReady) mainLoop.releaseAutomaticPlay();
}

void Player::showHelpPage(char) { screens.showHelpPage(); }

void Player::showTrackList(char)
{
    const DiscState& disc = state.disc;
    if (!state.loading.discReady || disc.highestTrack < 1) {
        display.beep();
        return;
    }
    std::vector<TrackListEntry> tracks;
    // The listing is held to tracks 1 to 99 whatever the disc reports: a lowest track of 0 and a
    // highest of 120 still give 1 to 99.
    for (int t = std::max<int>(disc.lowestTrack, 1); t <= disc.highestTrack && t <= 99; ++t) {
        const TrackRow& row = disc.trackTable[size_t(t)];
        // Times are handed over in whole seconds with the frames dropped: a start at 4:30 becomes
        // 4 * 60 + 30 = 270.
        tracks.push_back({t, row.start.minute * 60 + row.start.second, row.lengthSeconds,
                          isDataTrackControl(row.control)});
    }
    const DiscText text = platform.machine().discText(mscdex.driveLetters[size_t(mscdex.currentDrive)]);
    // The qualification is needed: inside this member the plain name finds
    // Player::showTrackList(char), not the free function that draws the pages.
    talv::showTrackList(display, screens, platform,
                        trackListPages(text, tracks, disc.leadOut.minute * 60 + disc.leadOut.second));
}

// Only + raises the volume; whatever else reached this handler would lower it, so the row must
// hold no third character.
void Player::stepVolume(char key) { audioChannels.stepVolume(key == '+' ? 1 : -1); }
void Player::drawTrackDots(char key) { discPoll.drawTrackDots(key == '~'); }
void Player::askPlayOptions(char) { driveSelection.askPlayOptions(); }
void Player::toggleErrorReport(char) { mscdex.toggleErrorReport(); }
void Player::stopOrResume(char) { playControl.stopOrResume(); }
void Player::toggleChannelRestart(char) { audioChannels.toggleChannelRestart(); }

void Player::handleDiscKey() { discLoading.handleDiscKey(); }

void Player::slideAlongRuler()
{
    // The slide leaves any repeat, and the section bar's line with it.
    repeatModes.repeatModeToNormal();
    // The bar's state is read after the repeat has been reset, so the test sees what that reset
    // left.
    if (state.repeat.sectionBarState == SectionBar::Drawn) messageLine.clearStatusLine();
    slideCue.slideCue();
}

void Player::enterStartTrack(char)
{
    // Special play is left before the entry begins. The typed digit is not passed on to
    // trackEntry.
    playControl.leaveSpecialPlay();
    trackEntry.enterStartTrack();
}

}  // namespace talv
