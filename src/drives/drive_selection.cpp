/*
 * Lets the user pick a drive, makes it the current one and finds out what it can do. A choice runs
 * from the question loop through the switch into the probe, whose result travels back: Accepted
 * ends the choice, DriveWanted asks for a number again. The current drive and the table of drive
 * states live in Mscdex, so a switch marks the old drive first, then moves the current drive, and
 * probes last. List drawing and messages leave as events, while the prompt field and the drive
 * picture are driven directly.
 */
#include "drives/drive_selection.h"
#include <string>

#include "device/ioctl_queries.h"
#include "drives/disc_loading.h"
#include "input/keys.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/drive_picture.h"
#include "screen/key_panel.h"

namespace talv {

void DriveSelection::showDriveList() { events_.driveListChanged(); }

void DriveSelection::selectDrive()
{
    if (the.state.transport.paused) events_.listOpenedInPause();
    showDriveList();
    if (!the.state.picture.shown) {
        the.discLoading.drawDrivePicture();
        the.drivePicture.colourDiscLine();
    }
    askDriveNumber();
}

void DriveSelection::askDriveNumber()
{
    Keys& k = the.keys;
    const InputState& input = the.state.input;
    Display& d = the.display;
    for (;;) {
        // A key that is no digit leaves the target at 0, so with at least one drive it passes the
        // range check and reaches the letter branches below.
        int target = 0;
        the.keyPanel.setKeepDriveList(true);
        the.keyPanel.clearPromptField();
        d.printText("   Drive Number:  ");
        k.waitKey();
        k.normaliseKey();
        if (input.keyCode != 27) {
            d.printText(chr(input.keyCode));
            // The number typed stands a second before the list acts on it.
            d.holdSeconds(1);
        }
        int16_t key = input.keyCode;
        bool digit = key >= '0' && key <= '9';
        if (digit) target = key - '0';
        // Drives count from 0: with three drives, '2' gives 3 > 3 and is taken, while '3' gives 4
        // > 3, beeps and asks again.
        if (target + 1 > the.mscdex.driveCount) {
            d.beep();
            continue;
        }
        the.keyPanel.clearPromptField();
        if (key == 'D') {
            the.discLoading.checkMediaChange();
            return;
        }
        if (key == 'S') {
            the.keyPanel.setKeepDriveList(false);
            the.discLoading.checkMediaChange();
            if (the.state.loading.discReady) events_.listLeftOverDisc();
            return;
        }
        if (!digit) {
            k.setKeyCode(122);
            the.keyPanel.setKeepDriveList(false);
            the.discLoading.checkMediaChange();
            if (the.state.loading.discReady) {
                events_.listLeftOverDisc();
                the.drivePicture.erase();
            }
            return;
        }
        if (target == the.mscdex.currentDrive) {
            the.discLoading.checkMediaChange();
            return;
        }
        // The current drive has already moved when D answers the power-on prompt, so the next
        // round compares its number with the drive that was not ready.
        if (switchDrive(target) == ProbeEnd::DriveWanted) continue;
        return;
    }
}

ProbeEnd DriveSelection::switchDrive(int target)
{
    Mscdex& m = the.mscdex;
    if (target < 0 || target > 9) target = 0;
    // A target whose letter sorts before that of drive 0 falls back to drive 0.
    // continueOnNextDrive passes its number without comparing it with the drive count, so the
    // fallback matters there.
    if (m.driveLetters[size_t(target)] < m.driveLetters[0]) target = 0;
    events_.driveLeft();
    // NeedsPower stays in the table for the drive left, so the list goes on showing it. When the
    // target is the current drive itself, the Selected set next replaces Available.
    if (m.driveStates[size_t(m.currentDrive)] != DriveState::NeedsPower)
        m.setDriveState(m.currentDrive, DriveState::Available);
    m.setDriveState(target, DriveState::Selected);
    // The repeat mode goes back to normal with the disc display.
    the.discLoading.clearDiscDisplay();
    m.setCurrentDrive(int16_t(target));
    events_.driveChosen();
    the.discLoading.dropPendingEject();
    the.keyPanel.setMarkerColour(Colours::greenColour);
    the.keyPanel.setKeepDriveList(false);
    showDriveList();
    the.keys.setKeyCode('A');
    the.drivePicture.markGone();
    ProbeEnd end = probeDrive();
    events_.driveSwitched(end == ProbeEnd::Accepted);
    return end;
}

bool DriveSelection::askYesNo(const char* question)
{
    // The key is folded to a capital, so 'y' counts as yes; every other key, Esc included, counts
    // as no.
    the.keyPanel.clearPromptField();
    the.display.printText(question);
    the.keys.waitKey();
    the.keys.normaliseKey();
    return the.state.input.keyCode == 'Y';
}

ProbeEnd DriveSelection::probeDrive()
{
    Mscdex& m = the.mscdex;
    IoctlQueries& q = the.ioctlQueries;
    DriveSelection& drives = *this;
    for (;;) {
        m.setDriveState(m.currentDrive, DriveState::InUse);
        q.forgetDriveModel();
        the.discLoading.drawDrivePicture();
        the.discLoading.showTrayOut();
        // The drive needs a moment before its status means anything.
        the.display.sleepSeconds(1);
        // A status request that failed may not have written its bits: the
        // drive is then as doubtful as one with its door open or no disc.
        RequestResult status = q.decodeDeviceStatus();
        // The attempt count outlives the call and bounds the retries. With the door open and the
        // model readable, the first pass raises it to 1 at the door check, the second to 2, and
        // the third goes on with the drive as it is. Until resetProbeAttempts runs, later probes
        // then make one pass.
        if ((status.failed() || q.deviceStatus.doorOpen || q.deviceStatus.noDisc) && list_.probeAttempts < 1) {
            RequestResult model = q.readDriveModel();
            if (model.failed()) ++list_.probeAttempts;
            // Only this request's own answer tells whether the drive is on.
            if (model.error == code(protocol::DriverError::NotReady)) {
                promptPowerOn();
                int16_t key = the.state.input.keyCode;
                // promptPowerOn does not fold the key, hence both cases. D gives the drive up, A
                // goes on with it, and other keys start the probe again.
                if (key == 'D' || key == 'd') return ProbeEnd::DriveWanted;
                if (key != 'A' && key != 'a') continue;
            }
        }
        if (list_.probeAttempts < 2 && q.deviceStatus.doorOpen) {
            ++list_.probeAttempts;
            continue;
        }
        break;
    }
    if (!q.capabilities.audio) events_.noAudioSupport();
    // Every driver knows HSG sectors; Red Book addresses only those that say so.
    m.setAddressingMode(q.capabilities.redBook ? protocol::AddressingMode::RedBook : protocol::AddressingMode::Hsg);
    // The loop asks for the model only when the status was doubtful, so a drive that answered well
    // has it read here, before the list is drawn.
    q.readDriveModel();
    drives.showDriveList();
    events_.driveIdentified();
    the.drivePicture.markGone();
    the.discLoading.drawDrivePicture();
    if (q.capabilities.doorClosed)
        the.discLoading.showTrayIn();
    else
        the.discLoading.showTrayOut();
    the.display.sleepSeconds(2);
    return ProbeEnd::Accepted;
}

void DriveSelection::promptPowerOn()
{
    the.mscdex.setDriveState(the.mscdex.currentDrive, DriveState::NeedsPower);
    showDriveList();
    events_.powerPromptShown();
    the.keys.waitKey();
    if (the.state.input.keyCode == 27 || the.state.input.keyCode == 'Q') {
        events_.programLeft();
        // When a switch led here, the exception unwinds through probeDrive and switchDrive, so no
        // driveSwitched event follows.
        throw ProgramEnd{0};
    }
    events_.powerPromptAnswered();
}

void DriveSelection::askPlayOptions()
{
    // A question that is not asked leaves its option as it was. With two drives and a yes to
    // continuous play, the first question is the only one.
    int16_t count = the.mscdex.driveCount;
    if (count > 1) {
        list_.continuousTwoDrive = askYesNo("Continuous Two Drive Play? (Y/N)");
        events_.playOptionAnswered();
    }
    if (count > 5) {
        list_.playSixOnChanger = askYesNo("Play Six on changer?");
        events_.playOptionAnswered();
    }
    if (!list_.continuousTwoDrive) {
        list_.stopAtEnd = askYesNo("Stop at End? (Y/N) ");
        the.keyPanel.clearPromptField();
    }
}

void DriveSelection::continueOnNextDrive()
{
    int next = the.mscdex.currentDrive + 1;
    // Without the changer option play alternates between drives 0 and 1; with it, play runs from 0
    // to 5 and then starts again at 0.
    if (next > 1 && !list_.playSixOnChanger) next = 0;
    if (next > 5) next = 0;
    if (switchDrive(next) == ProbeEnd::DriveWanted) selectDrive();
}

}  // namespace talv
