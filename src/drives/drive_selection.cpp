#include "drives/drive_selection.h"
#include <algorithm>
#include <string>

#include "core/player.h"

namespace talv {

void DriveSelection::showDriveList()
{
    Mscdex& m = p.device;
    Display& d = p.display;
    if (p.repeat.repeatPanel != None) p.repeat.removeRepeatPanel();
    int lastIndex = m.driveCount < 9 ? 7 : std::min<int>(m.driveCount - 1, 9);
    if (driveListShown == 0) {
        p.screens.drawInfoBox(56, 20);
        d.setColour(Colours::textColour, Colours::backColour);
        d.printAt(7, 56, "  Drive ");
        d.printAt(9, 56, "  ");
        for (int i = 0; i <= lastIndex; ++i) d.printText(std::to_string(i) + " ");
        driveListShown = 1;
    }
    int16_t letter = m.driveLetters[size_t(m.currentDrive)];
    const std::string& driveModel = p.queries.driveModel.name;
    if (letter > 0) {
        d.setColour(Colours::textColour, Colours::backColour);
        d.printAt(7, 64, chr(65 + letter) + ":");
        d.placeCursor(7, 67);
        if (driveModel != m.mscdexVersionText)
            d.printText(driveModel);
        else
            d.printText(" " + m.mscdexVersionText + "    ");
    }
    for (int i = 0; i <= lastIndex; ++i) {
        DriveState state = m.driveStates[size_t(i)];
        d.placeCursor(8, 58 + 2 * i);
        if (state == DriveState::NoDrive) {
            d.setColour(Colours::textColour, Colours::backColour);
            d.printText("-");
            continue;
        }
        int colour = Colours::greenColour;
        if (state == DriveState::InUse) colour = Colours::yellowColour;
        if (state == DriveState::Selected) colour = Colours::litColour;
        if (state == DriveState::NeedsPower) colour = Colours::alertColour;
        d.setColour(colour, Colours::backColour);
        d.printText(RULER_GLYPH);
    }
    d.setColour(Colours::inkAttribute, Colours::paperAttribute);
}

void DriveSelection::selectDrive()
{
    if (p.transport.paused) p.transport.pauseOrRelease();
    showDriveList();
    if (p.loading.drivePictureShown == 0) {
        p.loading.drawDrivePicture();
        p.panel.colourDiscLine();
    }
    askDriveNumber();
}

void DriveSelection::askDriveNumber()
{
    Keys& k = p.keys;
    Display& d = p.display;
    for (;;) {
        int target = 0;
        keepDriveList = YES;
        p.transport.clearPromptField();
        d.printText("   Drive Number:  ");
        k.waitKey();
        k.normaliseKey();
        if (k.keyCode != 27) {
            d.printText(chr(k.keyCode));
            p.position.waitOneSecond();
        }
        int16_t key = k.keyCode;
        bool digit = key >= '0' && key <= '9';
        if (digit) target = key - '0';
        if (target + 1 > p.device.driveCount) {
            d.beep();
            continue;
        }
        p.transport.clearPromptField();
        if (key == 'D') {
            p.loading.checkMediaChange();
            return;
        }
        if (key == 'S') {
            keepDriveList = 0;
            p.loading.checkMediaChange();
            if (p.loading.discReady) p.repeat.removeRepeatPanel();
            return;
        }
        if (!digit) {
            k.keyCode = 122;
            keepDriveList = 0;
            p.loading.checkMediaChange();
            if (p.loading.discReady) {
                p.repeat.removeRepeatPanel();
                p.loading.eraseDrivePicture();
            }
            return;
        }
        if (target == p.device.currentDrive) {
            p.loading.checkMediaChange();
            return;
        }
        switchDrive(target);
        if (k.keyCode == 'D' || k.keyCode == 'd') continue;
        return;
    }
}

void DriveSelection::switchDrive(int target)
{
    Mscdex& m = p.device;
    if (target < 0 || target > 9) target = 0;
    if (m.driveLetters[size_t(target)] < m.driveLetters[0]) target = 0;
    p.panel.clearStop();
    if (m.driveStates[size_t(m.currentDrive)] != DriveState::NeedsPower)
        m.driveStates[size_t(m.currentDrive)] = DriveState::Available;
    m.driveStates[size_t(target)] = DriveState::Selected;
    p.loading.clearDiscDisplay();
    p.repeat.repeatMode = Normal;
    m.currentDrive = int16_t(target);
    p.disc.attemptCounter = 0;
    p.loading.ejectPending = 0;
    p.colours.positionMarkerColour = Colours::greenColour;
    keepDriveList = 0;
    showDriveList();
    p.keys.keyCode = 'A';
    p.loading.drivePictureShown = 0;
    p.startUp.probeDrive();
    p.commands.resetChannels(p.config.leftVolume, p.config.rightVolume);
    p.channels.channelMode = 0;
    p.commands.setAudioChannels();
}

bool DriveSelection::askYesNo(const char* question)
{
    p.transport.clearPromptField();
    p.display.printText(question);
    p.keys.waitKey();
    p.keys.normaliseKey();
    return p.keys.keyCode == 'Y';
}

void DriveSelection::askPlayOptions()
{
    int16_t count = p.device.driveCount;
    if (count > 1) {
        continuousTwoDrive = askYesNo("Continuous Two Drive Play? (Y/N)") ? YES : NO;
        p.messages.hideKeyLegend();
    }
    if (count > 5) {
        playSixOnChanger = askYesNo("Play Six on changer?") ? YES : NO;
        p.messages.hideKeyLegend();
    }
    if (!continuousTwoDrive) {
        stopAtEnd = askYesNo("Stop at End? (Y/N) ") ? YES : NO;
        p.transport.clearPromptField();
    }
}

void DriveSelection::continueOnNextDrive()
{
    int next = p.device.currentDrive + 1;
    if (next > 1 && !playSixOnChanger) next = 0;
    if (next > 5) next = 0;
    switchDrive(next);
}

} // namespace talv
