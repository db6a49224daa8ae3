#include "app/player_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/media_keys.h"
#include "app/messages.h"
#include "core/player.h"
#include "platform/drives/cdio/cdio_log.h"
#include "platform/drives/cdio/door_guard.h"
#include "platform/terminal/terminal_session.h"

namespace talv {

namespace {

constexpr auto DRIVE_RELEASE_TIME = std::chrono::milliseconds(500);

// Lines that could not be written while the screen was taken over, told
// once the terminal is back.
void reportLostTrace(const RequestTraceFile& trace, const std::string& path)
{
    if (trace.lostLines() == 0) return;
    tell(path + ": " + std::to_string(trace.lostLines()) + " trace line" + (trace.lostLines() == 1 ? "" : "s") +
         " could not be written: " + trace.writeError());
}

// Destroys the drives, then their devices (a door locked by a signal's end
// is unlocked there), on a thread of their own; false when that has not
// ended in a moment.
bool releaseDrives(DriveAssembly& assembly)
{
    auto released = std::make_shared<std::promise<void>>();
    std::future<void> done = released->get_future();
    std::thread([&assembly, released] {
        assembly.drives.clear();
        assembly.discs.clear();
        released->set_value();
    }).detach();
    return done.wait_for(DRIVE_RELEASE_TIME) == std::future_status::ready;
}

// A drive stuck in a call (its reader waiting on a read that never ends)
// must not keep the program from ending: the drives get a moment to let
// go, and the program ends without them if they do not.
void releaseDrivesOrExit(DriveAssembly& assembly, int status)
{
    if (assembly.haveRealDrive && !releaseDrives(assembly)) {
        std::fflush(nullptr);
        _exit(status);
    }
}

} // namespace

int runPlayer(const CommandLine& cl, TerminalPlatform& platform, DriveAssembly& assembly)
{
    try {
        platform.startTerminal();
    } catch (const std::runtime_error& e) {
        tell(e.what());
        return EXIT_FAILURE;
    }

    int status = 0;
    try {
        Player player(platform);
        // The desktop's media keys, where there is a session bus.
        MediaKeys mediaKeys(platform, player);
        if (!cl.noMpris) mediaKeys.connect();
        status = player.run();
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const std::exception& e) {
        platform.stopTerminal();
        tell(e.what());
        reportLostTrace(assembly.trace, cl.traceFile.value_or(""));
        releaseDrivesOrExit(assembly, EXIT_FAILURE);
        return EXIT_FAILURE;
    }
    platform.stopTerminal();
    // Q leaves the doors as they are, locked if the player locked them; an
    // end by a signal unlocks them.
    if (TerminalSession::pendingSignal() == 0) door_guard::keepLocked();
    // A lost trace does not change how the player ended: the status stays.
    reportLostTrace(assembly.trace, cl.traceFile.value_or(""));
    if (!assembly.trace.isOpen())
        for (const std::string& line : cdio_log::errors()) tell(line);
    releaseDrivesOrExit(assembly, status);
    return status;
}

} // namespace talv
