#include "core/main_loop.h"

#include "core/player.h"

namespace talv {

void MainLoop::mainLoop()
{
    Keys& k = p.keys;
    Mscdex& m = p.device;
    IoctlQueries& q = p.queries;
    running = true;
    for (;;) {
        waitWhilePlaying();
        if (!protocol::requestPlaying(m.requestStatus)) {
            RequestResult status = q.readDeviceStatus();
            p.panel.clearPlay();
            if (!status.idle() || q.deviceStatus.doorOpen || q.deviceStatus.noDisc) p.loading.waitForDisc();
        }
        if (p.transport.stopped) p.panel.lightStop();
        // A loaded audio disc that lies idle is played by itself; a key read
        // in this very pass is lost to it.
        if (protocol::requestIdle(m.requestStatus) && !q.deviceStatus.doorOpen && !p.disc.discHasData && p.transport.paused == 0 &&
            !p.transport.stopped)
            k.keyCommand.assign(1, 'P');
        if (k.keyCommand.size() == 2) {
            p.slide.slideCue();
        } else if (!k.keyCommand.empty()) {
            if (k.keyCommand != "P" && p.messages.legendShown) p.messages.hideKeyLegend();
            dispatchKey();
        }
        if (!p.loading.discReady) p.poll.pollDisc();
    }
}

void MainLoop::waitWhilePlaying()
{
    Keys& k = p.keys;
    for (;;) {
        if (!k.keyCommand.empty()) return;
        p.position.readPosition();
        k.keyCommand = k.readKeyNow();
        if (!k.keyCommand.empty() || !protocol::requestPlaying(p.device.requestStatus)) return;
        if (!p.panel.playLit) {
            p.channels.showPlaying();
            p.panel.playLit = YES;
        }
        p.digits.updatePositionDisplay();
        k.keyCommand = k.readKeyNow();
    }
}

void MainLoop::commonEnd()
{
    p.keys.flushKeys();
    // Only these commands move the generator on, so shuffles depend on them.
    p.platform.random();
}

void MainLoop::toggleAddressingMode()
{
    AddressingChange change = p.queries.toggleAddressingMode();
    if (change == AddressingChange::StatusFailed) return;
    Display& d = p.display;
    d.placeCursor(STATUS_ROW, 5);
    d.setColour(Colours::textColour, Colours::backColour);
    if (change == AddressingChange::NoRedBook) {
        d.setColour(Colours::yellowColour);
        d.printText("No Redbook support");
        d.beep();
        p.messages.holdStatusLine();
        return;
    }
    d.printText(p.device.addressingMode == protocol::AddressingMode::RedBook ? "Redbook Min Sec Frame" : "HSG Sector");
    d.printText(" mode");
    p.messages.holdStatusLine();
}

void MainLoop::dispatchKey()
{
    Keys& k = p.keys;
    if (k.keyCommand.size() != 1) return;
    const char key = k.keyCommand[0];
    PlayControl& t = p.transport;
    switch (key) {
    case '{':
    case '}':
    case '[':
    case ']':
        p.panel.clearPlay();
        t.skipTime();
        return;
    case ' ':
        p.panel.clearPlay();
        t.pauseOrRelease();
        k.flushKeys();
        return;
    case '>':
    case '.':
    case '\'':
        t.skipStep = 1;
        t.skipTrack();
        return;
    case '<':
    case ',':
    case ';':
        t.skipStep = -1;
        t.skipTrack();
        return;
    case '|':
        p.replay.replaySection();
        k.savedKey = k.keyCommand;
        k.flushKeys();
        k.keyCommand = k.savedKey;
        return;
    default:
        break;
    }
    p.loading.handleDiscKey();
    if (k.keyCommand.size() != 1) {
        commonEnd();
        return;
    }
    const char command = k.keyCommand[0];
    switch (command) {
    case 'B': p.repeat.setBeginMark(); break;
    case 'F': p.repeat.setFinishMark(); break;
    case 'C':
        p.panel.clearPlay();
        p.cue.cueTrackStart();
        break;
    case '/':
        p.panel.clearPlay();
        p.shuffle.startShufflePlay();
        break;
    case 'W':
        p.cue.walkTracks();
        t.leaveSpecialPlay();
        if (k.keyCommand.empty()) t.playOrContinue();
        break;
    case 'P':
        t.playOrContinue();
        k.flushKeys();
        break;
    case 'R': p.repeat.cycleRepeatMode(); break;
    case 'S': p.repeat.toggleSectionRepeat(); break;
    case 'M':
        p.queue.openQueueMenu();
        p.loading.checkMediaChange();
        break;
    case 'T': p.queue.toggleQueueMode(); break;
    case 'I': p.screens.showDriveInfo(); break;
    case 'Y': p.digits.toggleTrackScale(); break;
    case 'G': p.digits.cycleTimeMode(); break;
    case 'Z':
    case 'X':
    case 'V': p.palette.changePaperColour(command); break;
    case 'L': p.channels.cycleChannelMode(); break;
    case '*': toggleAddressingMode(); break;
    case '=': p.replay.togglePlaySleep(); break;
    case 'U': p.loading.unlockDoor(); break;
    case '!':
        p.display.beep();
        p.panel.clearPlay();
        p.commands.resetDrive();
        p.poll.waitResetEnd();
        break;
    case '@': p.screens.showCreditLine(); break;
    case 'Q': p.startUp.quit();
    case '#':
        p.panel.clearPlay();
        p.commands.resetDrive();
        p.poll.waitResetEnd();
        p.loading.discReady = NO;
        p.poll.pollDisc();
        break;
    case 'H':
    case '?': p.screens.showHelpPage(); break;
    case '`':
    case '~': p.poll.drawTrackDots(); break;
    case 'O': p.drives.askPlayOptions(); break;
    case '$': p.device.toggleErrorReport(); break;
    case '_': t.stopOrResume(); break;
    case 'K': p.channels.toggleChannelRestart(); break;
    default:
        if (command >= '1' && command <= '9') {
            t.leaveSpecialPlay();
            p.entry.enterStartTrack();
        }
        break;
    }
    commonEnd();
}

} // namespace talv
