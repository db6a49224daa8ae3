#pragma once

#include "app/command_line.h"
#include "app/drive_assembly.h"
#include "platform/terminal/terminal_platform.h"

namespace talv {

// Takes the terminal over, runs the player, gives the terminal back and
// tells what could not be told while it ran; the status to end with. When
// a drive does not let go in a moment the process ends here, with that
// status, without them.
int runPlayer(const CommandLine& cl, TerminalPlatform& platform, DriveAssembly& assembly);

} // namespace talv
