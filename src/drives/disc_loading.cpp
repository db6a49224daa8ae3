#include "drives/disc_loading.h"

#include "core/player.h"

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
        q.readDeviceStatus();
        if (q.doorOpen || q.noDisc) showInsertDisc();
        if (q.doorOpen == 0 && p.device.requestStatus < 4) {
            p.panel.clearEject();
            return;
        }
        q.readDeviceStatus();
    }
}

int DiscLoading::pictureColumn() const { return p.drives.currentDrive == 1 ? 54 : 3; }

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
    Mscdex& m = p.device;
    IoctlQueries& q = p.queries;
    DriveCommands& c = p.commands;
    q.readDeviceStatus();
    if (q.doorOpen) return;
    if (m.requestStatus & 2) c.stopAudio();
    c.unlockDoor();
    c.requestEject();
    int16_t ejectStatus = m.requestStatus;
    p.position.waitOneSecond();
    if (ejectStatus > 1) {
        p.transport.stopped = YES;
        ejectPending = YES;
        p.messages.startMessage();
        p.display.printText("Manual eject needed...");
        p.messages.holdStatusLine();
    }
    q.readDeviceStatus();
    if (q.doorOpen == 0) {
        p.transport.stopped = YES;
        ejectPending = YES;
        p.messages.startMessage();
        p.display.printText("Remove disc");
        p.display.sleepSeconds(3);
    }
}

void DiscLoading::acceptDisc()
{
    Mscdex& m = p.device;
    IoctlQueries& q = p.queries;
    q.readDeviceStatus();
    if (m.requestStatus & 2) {
        p.commands.lockDoor();
        return;
    }
    p.panel.clearEject();
    ejectPending = 0;
    p.transport.stopped = 0;
    if (!q.doorOpen) return;
    p.commands.closeTray();
    if (m.requestStatus >= 4) {
        p.display.beep();
        p.messages.startMessage();
        p.display.printText("Manual Disc Loading Required ");
        p.display.printNumber(m.requestError);
        p.messages.holdStatusLine();
        return;
    }
    if (q.doorClosed == 0) p.platform.assignFunctionKey(1, 'E');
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
        p.commands.unlockDoor();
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
    p.queries.readMediaChanged();
    if (p.queries.mediaChanged != 1) {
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
    if (p.queries.doorOpen == 0)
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
