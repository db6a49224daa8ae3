#include "core/start_up.h"

#include "device/drive_commands.h"
#include "device/mscdex.h"
#include "drives/disc_loading.h"
#include "drives/drive_selection.h"
#include "input/keys.h"
#include "modes/configuration.h"
#include "modes/repeat_modes.h"
#include "platform/platform.h"
#include "playback/disc_poll.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/drive_picture.h"
#include "screen/key_panel.h"
#include "screen/message_line.h"
#include "screen/palette.h"
#include "screen/screens.h"

namespace talv {

namespace {
// What F1-F12 deliver until a screen reassigns them.
constexpr char FUNCTION_KEY_STRINGS[12] = {'E', '_', 'P', ';', '{', '[', ']', '}', '\'', 'L', 'B', 'F'};
}  // namespace

void StartUp::startUp()
{
    the.mscdex.clearRequestArea();
    initialise();
    startUpSequence();
}

void StartUp::initialise()
{
    // Start values are the members' initial values; only what the platform
    // holds needs setting here.
    for (int k = 0; k < 12; ++k) the.platform.assignFunctionKey(k + 1, FUNCTION_KEY_STRINGS[k]);
    the.configuration.takeText(the.platform.environment("TALV").value_or(""));
    the.display.setTextMode();
    if (the.state.settings.text.empty()) {
        the.palette.applyStartPalette();
        return;
    }
    the.configuration.readOptions();
    the.palette.applyStartPalette();
    the.keys.setKeyCode(' ');
}

void StartUp::drawStartScreens()
{
    the.screens.drawHelpPageBehind();
    drawMainScreen();
}

void StartUp::drawMainScreen()
{
    the.screens.drawMainScreenGround();
    the.discLoading.clearDiscDisplay();
    the.screens.drawMainScreenLabels();
    the.keyPanel.drawKeyPanel();
    the.repeatModes.showRepeatKeys();
    the.screens.drawPanelFrame();
    // The finished screen stands a moment before the drive is probed.
    the.display.sleepSeconds(2);
}

void StartUp::startUpSequence()
{
    drawStartScreens();
    the.drivePicture.markGone();
    // A drive whose power prompt was answered with D is not ready: the
    // setting waits until it answers, or the drive chosen next gets its own.
    const ProbeEnd end = findDrives();
    the.driveCommands.resetChannels(the.state.settings.leftVolume, the.state.settings.rightVolume);
    if (end == ProbeEnd::DriveWanted)
        the.driveSelection.selectDrive();
    else
        the.driveCommands.setAudioChannels();
    the.messageLine.showKeyLegend();
    the.discPoll.pollDisc();
}

ProbeEnd StartUp::findDrives()
{
    Mscdex& m = the.mscdex;
    the.driveSelection.resetProbeAttempts();
    the.drivePicture.markGone();
    m.forgetDrives();
    the.driveSelection.showDriveList();
    MscdexCheck found = m.checkMscdex();
    if (found == MscdexCheck::Missing) showMscdexMissing();
    if (found == MscdexCheck::TooOld) showMscdexTooOld();
    for (int i = 0; i <= 9; ++i)
        if (i < m.driveCount) m.setDriveState(i, DriveState::Available);
    if (m.currentDrive + 1 > m.driveCount) m.setCurrentDrive(0);
    return the.driveSelection.probeDrive();
}

void StartUp::showMscdexMissing()
{
    the.messageLine.startMessage();
    the.display.beep();
    the.display.printText("MSCDEX not loaded... ");
    the.display.sleepSeconds(5);
    showExitScreen();
}

void StartUp::showMscdexTooOld()
{
    Display& d = the.display;
    d.placeCursor(STATUS_ROW, 5);
    d.setColour(Colours::textColour, Colours::backColour);
    d.beep();
    d.printText("Requires MSCDEX Ver. 2.10 UP");
    d.sleepSeconds(20);
    showExitScreen();
}

void StartUp::showExitScreen()
{
    the.screens.drawClosingScreen();
    throw ProgramEnd{0};
}

}  // namespace talv
