#pragma once
#include <cstdint>

#include "drives/drive_selection.h"
#include "platform/platform.h"
#include "state/player_state.h"

namespace talv {

class Configuration;
class DiscLoading;
class DiscPoll;
class Display;
class DriveCommands;
class DrivePicture;
class DriveSelection;
class KeyPanel;
class Keys;
class MessageLine;
class Mscdex;
class Palette;
class RepeatModes;
class Screens;

// Everything between the program's start and the first pass of the main
// loop, and the screens that end the program early.
class StartUp {
public:
    // What it works with: the settings, the screens, the drives and the first
    // disc.
    struct Collaborators {
        const PlayerState& state;
        Platform& platform;
        Display& display;
        Keys& keys;
        Mscdex& mscdex;
        DriveCommands& driveCommands;
        KeyPanel& keyPanel;
        MessageLine& messageLine;
        Palette& palette;
        Screens& screens;
        DrivePicture& drivePicture;
        Configuration& configuration;
        RepeatModes& repeatModes;
        DiscPoll& discPoll;
        DriveSelection& driveSelection;
        DiscLoading& discLoading;
    };
    explicit StartUp(const Collaborators& uses) : the(uses) {}

    // Up to the first pass of the main loop; ends the program (by throwing
    // ProgramEnd) when there is no redirector or the user gives up.
    void startUp();
    void initialise();
    void startUpSequence();
    // The help page behind, then the main screen.
    void drawStartScreens();
    void drawMainScreen();
    ProbeEnd findDrives();
    [[noreturn]] void showMscdexMissing();
    [[noreturn]] void showMscdexTooOld();
    [[noreturn]] void showExitScreen();

private:
    Collaborators the;
};

}  // namespace talv
