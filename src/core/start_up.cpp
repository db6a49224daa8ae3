#include "core/start_up.h"

#include "core/player.h"

namespace talv {

namespace {
// What F1-F12 deliver until a screen reassigns them.
constexpr char FUNCTION_KEY_STRINGS[12] = {'E', '_', 'P', ';', '{', '[', ']', '}', '\'', 'L', 'B', 'F'};
} // namespace

void StartUp::startUp()
{
    p.device.clearRequestArea();
    initialise();
    startUpSequence();
    p.loop.mainLoop();
}

void StartUp::initialise()
{
    // Start values are the members' initial values; only what the platform
    // holds needs setting here.
    for (int k = 0; k < 12; ++k) p.platform.assignFunctionKey(k + 1, FUNCTION_KEY_STRINGS[k]);
    p.config.text = p.platform.environment("TALV").value_or("");
    p.display.setTextMode();
    if (p.config.text.empty()) {
        p.palette.applyStartPalette();
        return;
    }
    p.config.readOptions();
    p.palette.applyStartPalette();
    p.keys.keyCode = 32;
}

void StartUp::startUpSequence()
{
    p.screens.drawStartScreens();
    p.loading.drivePictureShown = 0;
    findDrives();
    p.commands.resetChannels(p.config.leftVolume, p.config.rightVolume);
    p.commands.setAudioChannels();
    if (p.keys.keyCode == 'D' || p.keys.keyCode == 'd') p.drives.selectDrive();
    p.messages.showKeyLegend();
    p.poll.pollDisc();
}

void StartUp::findDrives()
{
    Mscdex& m = p.device;
    probeAttempts = 0;
    p.loading.drivePictureShown = 0;
    for (int i = 0; i <= 9; ++i) {
        m.driveStates[size_t(i)] = DriveState::NoDrive;
        m.driveLetters[size_t(i)] = 0;
    }
    p.drives.showDriveList();
    MscdexCheck found = m.checkMscdex();
    if (found == MscdexCheck::Missing) showMscdexMissing();
    if (found == MscdexCheck::TooOld) showMscdexTooOld();
    for (int i = 0; i <= 9; ++i)
        if (i < m.driveCount) m.driveStates[size_t(i)] = DriveState::Available;
    if (m.currentDrive + 1 > m.driveCount) m.currentDrive = 0;
    probeDrive();
}

void StartUp::probeDrive()
{
    Mscdex& m = p.device;
    IoctlQueries& q = p.queries;
    DriveSelection& drives = p.drives;
    for (;;) {
        m.driveStates[size_t(m.currentDrive)] = DriveState::InUse;
        q.driveModel.type = 2;
        q.driveModel.revision = 10;
        p.loading.drawDrivePicture();
        p.loading.showTrayOut();
        // The drive needs a moment before its status means anything.
        p.display.sleepSeconds(1);
        q.decodeDeviceStatus();
        if ((q.deviceStatus.doorOpen || q.deviceStatus.noDisc) && probeAttempts < 1) {
            q.readDriveModel();
            if (protocol::requestFailed(m.requestStatus)) ++probeAttempts;
            // The error code may be that of an earlier failure: it is kept
            // until the next one.
            if (m.requestError == code(protocol::DriverError::NotReady)) {
                promptPowerOn();
                int16_t key = p.keys.keyCode;
                if (key == 'D' || key == 'd') return;
                if (key != 'A' && key != 'a') continue;
            }
        }
        if (probeAttempts < 2 && q.deviceStatus.doorOpen) {
            ++probeAttempts;
            continue;
        }
        break;
    }
    if (!q.capabilities.audio) {
        p.messages.startMessage();
        p.display.beep();
        p.display.printText("Driver has no audio support");
        p.messages.holdStatusLine();
    }
    if (q.capabilities.redBook) m.addressingMode = protocol::AddressingMode::RedBook;
    q.readDriveModel();
    drives.showDriveList();
    p.channels.showChannelMode();
    p.loading.drivePictureShown = 0;
    p.loading.drawDrivePicture();
    if (q.capabilities.doorClosed)
        p.loading.showTrayIn();
    else
        p.loading.showTrayOut();
    p.display.sleepSeconds(2);
}

void StartUp::promptPowerOn()
{
    p.device.driveStates[size_t(p.device.currentDrive)] = DriveState::NeedsPower;
    p.drives.showDriveList();
    p.messages.startMessage();
    p.display.beep();
    p.display.printLine("Power ON Drive & Press Key");
    p.keys.waitKey();
    if (p.keys.keyCode == 27 || p.keys.keyCode == 'Q') showExitScreen();
    p.messages.clearStatusLine();
}

void StartUp::showMscdexMissing()
{
    p.messages.startMessage();
    p.display.beep();
    p.display.printText("MSCDEX not loaded... ");
    p.display.sleepSeconds(5);
    showExitScreen();
}

void StartUp::showMscdexTooOld()
{
    Display& d = p.display;
    d.placeCursor(STATUS_ROW, 5);
    d.setColour(Colours::textColour, Colours::backColour);
    d.beep();
    d.printText("Requires MSCDEX Ver. 2.10 UP");
    d.sleepSeconds(20);
    showExitScreen();
}

void StartUp::showExitScreen()
{
    Display& d = p.display;
    d.setColour(Colours::inkAttribute, Colours::paperAttribute);
    d.clearScreen();
    d.placeCursor(13, 23);
    d.printLine("Press H for help during operation.");
    d.placeCursor(15, 14);
    d.printLine("MSCDEX and compatible CD-ROM device drivers required.");
    d.placeCursor(21, 6);
    d.printLine("Enjoy...");
    d.sleepSeconds(10);
    d.setColour(Colours::textColour, Colours::backColour);
    d.clearScreen();
    throw ProgramEnd{0};
}

void StartUp::quit()
{
    p.display.setColour(7, 0);
    p.display.clearScreen();
    throw ProgramEnd{0};
}

} // namespace talv
