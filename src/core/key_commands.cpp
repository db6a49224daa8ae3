// The key table: which key runs which command, and how each command ends.
// A new key gets a row here and a handler below.
#include "core/main_loop.h"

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
#include "playback/track_entry.h"
#include "screen/big_digits.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"
#include "screen/message_line.h"
#include "screen/palette.h"
#include "screen/screens.h"

namespace talv {

using M = MainLoop;

std::span<const MainLoop::KeyBinding> MainLoop::keyTable()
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
        {"`~", &M::drawTrackDots, false, false, false},
        {"O", &M::askPlayOptions, false, false, false},
        {"$", &M::toggleErrorReport, false, false, false},
        {"_", &M::stopOrResume, false, false, false},
        {"K", &M::toggleChannelRestart, false, false, false},
        {"123456789", &M::enterStartTrack, false, false, false},
    };
    return KEY_TABLE;
}

void MainLoop::skipTime(char key) { the.playControl.skipTime(key); }
void MainLoop::pauseOrRelease(char) { the.playControl.pauseOrRelease(); }
void MainLoop::skipTrack(char key) { the.playControl.skipTrack(key); }

void MainLoop::replaySection(char)
{
    // The replay takes the key; whatever it leaves is kept through the flush.
    Keys& k = the.keys;
    if (the.sectionReplay.replaySection(the.state.repeat.repeatMode)) the.repeatModes.resetSectionPasses();
    k.saveKey();
    k.flushKeys();
    k.restoreKey();
}

void MainLoop::setBeginMark(char) { the.repeatModes.setBeginMark(); }
void MainLoop::setFinishMark(char) { the.repeatModes.setFinishMark(); }
void MainLoop::cueTrackStart(char) { the.cueAndWalk.cueTrackStart(); }
void MainLoop::startShufflePlay(char)
{
    if (the.shufflePlay.startShufflePlay()) the.playControl.playOrContinue();
}

void MainLoop::walkTracks(char)
{
    the.cueAndWalk.walkTracks();
    the.playControl.leaveSpecialPlay();
    if (the.state.input.keyCommand.empty()) the.playControl.playOrContinue();
}

void MainLoop::playOrContinue(char) { the.playControl.playOrContinue(); }
void MainLoop::cycleRepeatMode(char) { the.repeatModes.cycleRepeatMode(); }
void MainLoop::toggleSectionRepeat(char) { the.repeatModes.toggleSectionRepeat(); }

void MainLoop::openQueueMenu(char)
{
    the.playQueue.openQueueMenu();
    the.discLoading.checkMediaChange();
}

void MainLoop::toggleQueueMode(char) { the.playQueue.toggleQueueMode(); }

void MainLoop::showDriveInfo(char) { the.screens.showDriveInfo(); }
void MainLoop::toggleTrackScale(char) { the.bigDigits.toggleTrackScale(); }
void MainLoop::cycleTimeMode(char) { the.bigDigits.cycleTimeMode(); }

void MainLoop::changePaperColour(char key)
{
    the.palette.changePaperColour(key);
    the.repeatModes.redrawPanel();
    if (key == 'V') the.palette.showVersionLine();
}

void MainLoop::cycleChannelMode(char) { the.audioChannels.cycleChannelMode(); }
void MainLoop::toggleAddressingModeKey(char) { toggleAddressingMode(); }

void MainLoop::toggleAddressingMode()
{
    AddressingChange change = the.ioctlQueries.toggleAddressingMode();
    if (change == AddressingChange::StatusFailed) return;
    Display& d = the.display;
    d.placeCursor(STATUS_ROW, 5);
    d.setColour(Colours::textColour, Colours::backColour);
    if (change == AddressingChange::NoRedBook) {
        d.setColour(Colours::yellowColour);
        d.printText("No Redbook support");
        d.beep();
        the.messageLine.holdStatusLine();
        return;
    }
    d.printText(the.mscdex.addressingMode == protocol::AddressingMode::RedBook ? "Redbook Min Sec Frame" : "HSG Sector");
    d.printText(" mode");
    the.messageLine.holdStatusLine();
}

void MainLoop::togglePlaySleep(char) { the.sectionReplay.togglePlaySleep(the.state.repeat.repeatMode); }
void MainLoop::unlockDoor(char) { the.discLoading.unlockDoor(); }

void MainLoop::resetDriveWithBeep(char)
{
    the.display.beep();
    the.keyPanel.clearPlay();
    the.driveCommands.resetDrive();
    the.discPoll.waitResetEnd();
}

void MainLoop::showCreditLine(char) { the.screens.showCreditLine(); }

void MainLoop::quit(char)
{
    // A cleared light-grey screen; the door stays as it is.
    the.display.setColour(Colours::textColour, Colours::backColour);
    the.display.clearScreen();
    throw ProgramEnd{0};
}

void MainLoop::resetDriveAndReadDisc(char)
{
    the.driveCommands.resetDrive();
    the.discPoll.waitResetEnd();
    the.discLoading.markDiscUnread();
    the.discPoll.pollDisc();
    if (the.state.loading.discReady) releaseAutomaticPlay();
}

void MainLoop::showHelpPage(char) { the.screens.showHelpPage(); }
void MainLoop::drawTrackDots(char key) { the.discPoll.drawTrackDots(key == '~'); }
void MainLoop::askPlayOptions(char) { the.driveSelection.askPlayOptions(); }
void MainLoop::toggleErrorReport(char) { the.mscdex.toggleErrorReport(); }
void MainLoop::stopOrResume(char) { the.playControl.stopOrResume(); }
void MainLoop::toggleChannelRestart(char) { the.audioChannels.toggleChannelRestart(); }

void MainLoop::enterStartTrack(char)
{
    the.playControl.leaveSpecialPlay();
    the.trackEntry.enterStartTrack();
}

} // namespace talv
