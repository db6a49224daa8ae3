#include "drives/disc_loading.h"

#include "core/player.h"

namespace talv {

void DiscLoading::waitForDisc()
{
    p.queries.readDeviceStatus();
    checkDiscOnce();
}

void DiscLoading::checkDiscOnce()
{
    Keys& k = p.keys;
    IoctlQueries& q = p.queries;
    for (;;) {
        k.keyCommand = k.readKeyNow();
        // Space leaves the wait; the main loop comes back if still needed.
        if (k.keyCommand == " ") return;
        if (!k.keyCommand.empty()) handleDiscKey();
        RequestResult status = q.readDeviceStatus();
        if (q.deviceStatus.doorOpen || q.deviceStatus.noDisc) showInsertDisc();
        if (!q.deviceStatus.doorOpen && !status.failed()) {
            p.panel.clearEject();
            return;
        }
        q.readDeviceStatus();
    }
}

int DiscLoading::pictureColumn() const { return p.device.currentDrive == 1 ? 54 : 3; }

void DiscLoading::showInsertDisc()
{
    p.panel.lightEject();
    if (insertPictureDrawn == 0) {
        drawDrivePicture();
        insertPictureDrawn = 1;
    }
    showTrayOut();
    p.position.waitShort();
    p.display.setColour(Colours::textColour, Colours::backColour);
    p.display.printAt(TRAY_TOP_ROW + 1, pictureColumn() + 6, "INSERT  DISC");
    if (discReady == 1) clearDiscDisplay();
    if (p.queue.queueOn) p.queue.toggleQueueMode();
    p.colours.positionMarkerColour = Colours::greenColour;
    p.transport.paused = 0;
    p.repeat.repeatMode = Normal;
    p.position.waitOneSecond();
}

void DiscLoading::showTrayOut()
{
    p.platform.assignFunctionKey(1, 'A');
    if (ejectPending) {
        p.messages.clearStatusLine();
        ejectPending = 0;
    }
    p.panel.clearStop();
    if (drivePictureShown) {
        p.display.setColour(Display::KEEP, Colours::backColour);
        p.display.printAt(TRAY_TOP_ROW + 1, pictureColumn() + 2, spaces(21));
    }
}

void DiscLoading::showTrayIn()
{
    p.platform.assignFunctionKey(1, 'E');
    if (drivePictureShown) drawTrayLine(Colours::backColour);
}

void DiscLoading::drawTrayLine(int colour)
{
    p.display.setColour(colour, Colours::textColour);
    p.display.printAt(TRAY_TOP_ROW + 1, pictureColumn() + 2, repeatChar(21, 205));
}

void DiscLoading::ejectDisc()
{
    p.panel.lightEject();
    p.commands.stopAudio();
    clearDiscDisplay();
    p.panel.lightEject();
    finishEject();
}

void DiscLoading::finishEject()
{
    IoctlQueries& q = p.queries;
    DriveCommands& c = p.commands;
    RequestResult status = q.readDeviceStatus();
    if (q.deviceStatus.doorOpen) return;
    if (status.busy()) c.stopAudio();
    unlockDoor();
    RequestResult eject = c.requestEject();
    p.disc.hideActivityDiamond();
    p.position.waitOneSecond();
    // Anything but done and idle, a busy drive too, needs a hand.
    if (eject.status > protocol::STATUS_DONE) {
        p.transport.stopped = YES;
        ejectPending = YES;
        p.messages.startMessage();
        p.display.printText("Manual eject needed...");
        p.messages.holdStatusLine();
    }
    q.readDeviceStatus();
    if (!q.deviceStatus.doorOpen) {
        p.transport.stopped = YES;
        ejectPending = YES;
        p.messages.startMessage();
        p.display.printText("Remove disc");
        p.display.sleepSeconds(3);
    }
}

void DiscLoading::acceptDisc()
{
    IoctlQueries& q = p.queries;
    if (q.readDeviceStatus().busy()) {
        lockDoor();
        return;
    }
    p.panel.clearEject();
    ejectPending = 0;
    p.transport.stopped = 0;
    if (!q.deviceStatus.doorOpen) return;
    RequestResult close = p.commands.closeTray();
    if (close.failed()) {
        p.display.beep();
        p.messages.startMessage();
        p.display.printText("Manual Disc Loading Required ");
        p.display.printNumber(close.error);
        p.messages.holdStatusLine();
        return;
    }
    if (!q.capabilities.doorClosed) p.platform.assignFunctionKey(1, 'E');
    // The disc needs a few seconds to spin up before it can be read.
    for (int i = 0; i < 4; ++i) p.position.waitOneSecond();
}

void DiscLoading::rejectDisc()
{
    clearDiscDisplay();
    p.messages.startMessage();
    p.display.printText(" Check Disc");
    p.display.beep();
    p.display.sleepSeconds(5);
    finishEject();
}

void DiscLoading::handleDiscKey()
{
    Keys& k = p.keys;
    k.normaliseKey();
    if (k.keyCommand.size() != 1) return;
    switch (k.keyCommand[0]) {
    case 'A': acceptDisc(); break;
    case 'E': ejectDisc(); break;
    case 'D':
        p.drives.selectDrive();
        k.keyCommand.clear();
        k.keyCode = 122;
        break;
    case 27:
        unlockDoor();
        p.startUp.showExitScreen();
    default: break;
    }
}

void DiscLoading::clearDiscDisplay()
{
    Display& d = p.display;
    p.messages.clearStatusLine();
    d.setColour(Colours::dimColour, Colours::backColour);
    d.printAt(RULER_ROW, 1, repeatChar(80, 254));
    p.panel.shownRulerMinute = 0;
    p.digits.rulerMinute = 0;
    p.colours.positionMarkerColour = Colours::dimColour;
    p.screens.drawDigitBox();
    d.setColour(Colours::textColour, Colours::backColour);
    for (int row = 7; row <= 9; ++row) d.printAt(row, 46, spaces(2));
    if (!p.drives.keepDriveList) p.repeat.removeRepeatPanel();
    discReady = 0;
    p.repeat.repeatMode = Normal;
    d.setColour(Colours::backColour, Colours::paperAttribute);
    d.printAt(SCALE_ROW, 3, repeatChar(76, 196));
}

void DiscLoading::checkMediaChange()
{
    if (p.queries.readMediaChanged() != protocol::MEDIA_NOT_CHANGED) {
        discReady = 0;
        p.panel.clearPlay();
    }
}

void DiscLoading::drawDrivePicture()
{
    int column = pictureColumn();
    if (drivePictureShown == 1) return;
    Display& d = p.display;
    d.setColour(Colours::backColour, Colours::textColour);
    d.printAt(TRAY_TOP_ROW, column + 1, repeatChar(23, 223));
    d.printAt(TRAY_TOP_ROW + 1, column + 1, spaces(23));
    d.printAt(TRAY_TOP_ROW + 2, column + 1, repeatChar(23, 220));
    drivePictureShown = 1;
    if (!p.queries.deviceStatus.doorOpen)
        showTrayIn();
    else
        showTrayOut();
    d.setColour(Colours::inkAttribute, Colours::paperAttribute);
}

void DiscLoading::eraseDrivePicture()
{
    drivePictureShown = 0;
    int column = pictureColumn();
    Display& d = p.display;
    d.setColour(Colours::inkAttribute, Colours::backColour);
    for (int row = TRAY_TOP_ROW; row <= TRAY_TOP_ROW + 2; ++row) d.printAt(row, column, spaces(24));
}

} // namespace talv

namespace talv {

void DiscLoading::sendDoorLock(bool lock, int colour)
{
    RequestResult r = lock ? p.commands.lockDoor() : p.commands.unlockDoor();
    // A refused lock or unlock leaves the indicator as it was.
    if (r.failed()) return;
    p.panel.drawEjectSymbol(colour);
}

void DiscLoading::lockDoor() { sendDoorLock(true, Colours::redColour); }
void DiscLoading::unlockDoor() { sendDoorLock(false, Colours::backColour); }

} // namespace talv
