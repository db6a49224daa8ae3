#pragma once
#include <cstdint>

#include "core/core_parts.h"
#include "drives/drive_selection.h"

namespace talv {

// Everything between the program's start and the first pass of the main
// loop, and the screens that end the program early.
class StartUp {
public:
    explicit StartUp(const CoreParts& parts) : the(parts) {}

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
    CoreParts the;
};

} // namespace talv
