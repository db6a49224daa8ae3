#include "drives/disc_loading.h"

#include <cmath>

#include "device/drive_commands.h"
#include "device/ioctl_queries.h"
#include "input/keys.h"
#include "platform/platform.h"
#include "playback/transport_state.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/drive_picture.h"
#include "screen/key_panel.h"
#include "screen/message_line.h"

namespace talv {

void DiscLoading::waitForDisc()
{
    the.ioctlQueries.readDeviceStatus();
    checkDiscOnce();
}

void DiscLoading::checkDiscOnce()
{
    Keys& k = the.keys;
    const InputState& input = the.state.input;
    IoctlQueries& q = the.ioctlQueries;
    for (;;) {
        const double roundStart = the.platform.clock().now();
        k.readKeyCommand();
        // Space leaves the wait; the main loop comes back if still needed.
        if (input.keyCommand == " ") return;
        if (!input.keyCommand.empty()) handleDiscKey();
        RequestResult status = q.readDeviceStatus();
        if (q.deviceStatus.doorOpen || q.deviceStatus.noDisc) showInsertDisc();
        if (!q.deviceStatus.doorOpen && !status.failed()) {
            the.keyPanel.clearEject();
            return;
        }
        q.readDeviceStatus();
        // Until the door closes nothing changes but by a key or a hand at
        // the tray. A round that already waited (the insert picture does)
        // asks again at once.
        the.platform.waitForKey(roundStart + DISC_POLL_SECONDS);
    }
}

void DiscLoading::showInsertDisc()
{
    the.keyPanel.lightEject();
    if (!loading_.insertPictureDrawn) {
        drawDrivePicture();
        loading_.insertPictureDrawn = true;
    }
    showTrayOut();
    the.display.holdSeconds(0.4);
    the.display.setColour(Colours::textColour, Colours::backColour);
    the.display.printAt(TRAY_TOP_ROW + 1, the.drivePicture.column() + 6, "INSERT  DISC");
    if (loading_.discReady) clearDiscDisplay();
    if (the.state.queue.queueOn) events_.discWaitInQueueMode();
    the.keyPanel.setMarkerColour(Colours::greenColour);
    the.transport.endPause();
    events_.discAwaited();
    the.display.holdSeconds(1);
}

void DiscLoading::showTrayOut()
{
    the.platform.assignFunctionKey(1, 'A');
    if (loading_.ejectPending) {
        the.messageLine.clearStatusLine();
        loading_.ejectPending = false;
    }
    the.keyPanel.clearStop();
    the.transport.clearStopped();
    if (the.state.picture.shown) the.drivePicture.clearTrayLine();
}

void DiscLoading::showTrayIn()
{
    the.platform.assignFunctionKey(1, 'E');
    if (the.state.picture.shown) the.drivePicture.drawTrayLine(Colours::backColour);
}

void DiscLoading::showTrayWaiting() { the.drivePicture.drawTrayLine(Colours::alertColour); }

void DiscLoading::ejectDisc()
{
    the.keyPanel.lightEject();
    the.driveCommands.stopAudio();
    clearDiscDisplay();
    the.keyPanel.lightEject();
    finishEject();
}

void DiscLoading::finishEject()
{
    IoctlQueries& q = the.ioctlQueries;
    DriveCommands& c = the.driveCommands;
    RequestResult status = q.readDeviceStatus();
    if (q.deviceStatus.doorOpen) return;
    if (status.busy()) c.stopAudio();
    unlockDoor();
    RequestResult eject = c.requestEject();
    events_.ejectAsked();
    the.display.holdSeconds(1);
    // Anything but done and idle, a busy drive too, needs a hand.
    if (eject.status > protocol::STATUS_DONE) {
        the.transport.markStopped();
        loading_.ejectPending = true;
        the.messageLine.startMessage();
        the.display.printText("Manual eject needed...");
        the.messageLine.holdStatusLine();
    }
    q.readDeviceStatus();
    if (!q.deviceStatus.doorOpen) {
        the.transport.markStopped();
        loading_.ejectPending = true;
        the.messageLine.startMessage();
        the.display.printText("Remove disc");
        the.display.sleepSeconds(3);
    }
}

void DiscLoading::acceptDisc()
{
    IoctlQueries& q = the.ioctlQueries;
    if (q.readDeviceStatus().busy()) {
        lockDoor();
        return;
    }
    the.keyPanel.clearEject();
    loading_.ejectPending = false;
    the.transport.clearStopped();
    if (!q.deviceStatus.doorOpen) return;
    RequestResult close = the.driveCommands.closeTray();
    if (close.failed()) {
        the.display.beep();
        the.messageLine.startMessage();
        the.display.printText("Manual Disc Loading Required ");
        the.display.printNumber(close.error);
        the.messageLine.holdStatusLine();
        return;
    }
    if (!q.capabilities.doorClosed) the.platform.assignFunctionKey(1, 'E');
    // The disc needs a few seconds to spin up before it can be read.
    for (int i = 0; i < 4; ++i) the.display.holdSeconds(1);
}

void DiscLoading::rejectDisc()
{
    clearDiscDisplay();
    the.messageLine.showCheckDisc();
    the.display.beep();
    the.display.sleepSeconds(5);
    finishEject();
}

bool DiscLoading::waitForSpinUp(int secondsWaited)
{
    // A drive takes up to half a minute to spin a disc up; one that is not
    // ready after that will not be.
    constexpr int SPIN_UP_LIMIT_SECONDS = 30;
    if (secondsWaited >= SPIN_UP_LIMIT_SECONDS) return false;
    IoctlQueries& q = the.ioctlQueries;
    RequestResult status = q.readDeviceStatus();
    if (status.failed() || q.deviceStatus.doorOpen || q.deviceStatus.noDisc) return false;
    double start = the.platform.timeOfDay();
    const double deadline = the.platform.timeOfDayDeadline(1);
    // A clock passing midnight makes the difference large and ends the wait.
    while (std::fabs(the.platform.timeOfDay() - start) < 1) {
        // Esc leaves as in the disc wait; Q stays for the main loop; other
        // keys are dropped.
        const KeyCommand next = the.platform.peekKey();
        if (next == "\x1b") leaveProgram();
        if (Keys::endsProgram(next)) {
            the.platform.sleepUntil(deadline);
            continue;
        }
        the.keys.readKeyNow();
        the.platform.waitForKey(deadline);
    }
    return true;
}

void DiscLoading::leaveProgram()
{
    unlockDoor();
    events_.programLeft();
    throw ProgramEnd{0};
}

void DiscLoading::handleDiscKey()
{
    Keys& k = the.keys;
    const InputState& input = the.state.input;
    k.normaliseKey();
    if (input.keyCommand.size() != 1) return;
    // A disc key is consumed once done: a wait that read it must not hand
    // it on to be done again.
    switch (input.keyCommand[0]) {
    case 'A':
        acceptDisc();
        k.clearKeyCommand();
        break;
    case 'E':
        ejectDisc();
        k.clearKeyCommand();
        break;
    case 'D':
        events_.driveKeyTyped();
        k.clearKeyCommand();
        k.setKeyCode(122);
        break;
    case 27: leaveProgram();
    default: break;
    }
}

void DiscLoading::clearDiscDisplay()
{
    Display& d = the.display;
    the.messageLine.clearStatusLine();
    d.setColour(Colours::dimColour, Colours::backColour);
    d.printAt(RULER_ROW, 1, repeatChar(80, 254));
    the.keyPanel.resetRulerMarker();
    // A pause belongs to the disc that was paused.
    the.transport.endPause();
    the.keyPanel.setMarkerColour(Colours::dimColour);
    events_.discGone();
    the.drivePicture.colourDiscLine();
    d.setColour(Colours::textColour, Colours::backColour);
    for (int row = 7; row <= 9; ++row) d.printAt(row, 46, spaces(2));
    loading_.discReady = false;
    events_.discCleared();
    d.setColour(Colours::backColour, Colours::paperAttribute);
    d.printAt(SCALE_ROW, 3, repeatChar(76, 196));
}

void DiscLoading::checkMediaChange()
{
    if (the.ioctlQueries.readMediaChanged() != protocol::MEDIA_NOT_CHANGED) {
        loading_.discReady = false;
        the.keyPanel.clearPlay();
    }
}

void DiscLoading::drawDrivePicture()
{
    DrivePicture& picture = the.drivePicture;
    if (the.state.picture.shown) return;
    picture.drawFace();
    if (!the.ioctlQueries.deviceStatus.doorOpen)
        showTrayIn();
    else
        showTrayOut();
    the.display.setColour(Colours::inkAttribute, Colours::paperAttribute);
}

void DiscLoading::sendDoorLock(bool lock, int colour)
{
    RequestResult r = lock ? the.driveCommands.lockDoor() : the.driveCommands.unlockDoor();
    // A refused lock or unlock leaves the indicator as it was.
    if (r.failed()) return;
    the.keyPanel.drawEjectSymbol(colour);
}

void DiscLoading::lockDoor() { sendDoorLock(true, Colours::redColour); }
void DiscLoading::unlockDoor() { sendDoorLock(false, Colours::backColour); }

}  // namespace talv
