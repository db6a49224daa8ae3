// The start-up sequence the player runs: the settings, the start screens,
// the drives and the first disc, and the screens that end the program early.
#include "core/player.h"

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

void Player::startUp()
{
    mscdex.clearRequestArea();
    initialise();
    startUpSequence();
}

void Player::initialise()
{
    // Start values are the members' initial values; only what the platform
    // holds needs setting here.
    for (int k = 0; k < 12; ++k) platform.assignFunctionKey(k + 1, FUNCTION_KEY_STRINGS[k]);
    configuration.takeText(platform.environment("TALV").value_or(""));
    display.setTextMode();
    if (state.settings.text.empty()) {
        palette.applyStartPalette();
        return;
    }
    configuration.readOptions();
    palette.applyStartPalette();
    keys.setKeyCode(' ');
}

void Player::drawStartScreens()
{
    screens.drawHelpPageBehind();
    drawMainScreen();
}

void Player::drawMainScreen()
{
    screens.drawMainScreenGround();
    discLoading.clearDiscDisplay();
    screens.drawMainScreenLabels();
    keyPanel.drawKeyPanel();
    repeatModes.showRepeatKeys();
    screens.drawPanelFrame();
    // The finished screen stands a moment before the drive is probed.
    display.sleepSeconds(2);
}

void Player::startUpSequence()
{
    drawStartScreens();
    drivePicture.markGone();
    // A drive whose power prompt was answered with D is not ready: the
    // setting waits until it answers, or the drive chosen next gets its own.
    const ProbeEnd end = findDrives();
    driveCommands.resetChannels(state.settings.leftVolume, state.settings.rightVolume);
    if (end == ProbeEnd::DriveWanted)
        driveSelection.selectDrive();
    else
        driveCommands.setAudioChannels();
    messageLine.showKeyLegend();
    discPoll.pollDisc();
}

ProbeEnd Player::findDrives()
{
    Mscdex& m = mscdex;
    driveSelection.resetProbeAttempts();
    drivePicture.markGone();
    m.forgetDrives();
    driveSelection.showDriveList();
    MscdexCheck found = m.checkMscdex();
    if (found == MscdexCheck::Missing) showMscdexMissing();
    if (found == MscdexCheck::TooOld) showMscdexTooOld();
    for (int i = 0; i <= 9; ++i)
        if (i < m.driveCount) m.setDriveState(i, DriveState::Available);
    if (m.currentDrive + 1 > m.driveCount) m.setCurrentDrive(0);
    return driveSelection.probeDrive();
}

void Player::showMscdexMissing()
{
    messageLine.startMessage();
    display.beep();
    display.printText("MSCDEX not loaded... ");
    display.sleepSeconds(5);
    showExitScreen();
}

void Player::showMscdexTooOld()
{
    Display& d = display;
    d.placeCursor(STATUS_ROW, 5);
    d.setColour(Colours::textColour, Colours::backColour);
    d.beep();
    d.printText("Requires MSCDEX Ver. 2.10 UP");
    d.sleepSeconds(20);
    showExitScreen();
}

void Player::showExitScreen()
{
    screens.drawClosingScreen();
    throw ProgramEnd{0};
}

}  // namespace talv
