// talv: command line -> platform -> player.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/command_line.h"
#include "app/drive_assembly.h"
#include "app/messages.h"
#include "core/player.h"
#include "platform/drives/cdio/cdio_log.h"
#include "platform/drives/cdio/door_guard.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/terminal_session.h"

using namespace talv;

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

int main(int argc, char** argv)
{
    // A trace read through a pipe whose reader has gone must not end the
    // player with the terminal still taken: the write fails (EPIPE) and is
    // counted as a lost line instead.
    std::signal(SIGPIPE, SIG_IGN);
    CommandLine cl;
    try {
        cl = parseCommandLine(argc, argv);
    } catch (const UsageError& e) {
        return usageError(e.what());
    }
    if (cl.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("talv %s\n", TALV_VERSION);
        return 0;
    }

    TerminalOptions options;
    options.speed = cl.clockSpeed();
    options.colourTier = cl.colourTier;
    TerminalPlatform platform(options);

    DriveAssembly assembly;
    if (std::optional<int> failed = assembleDrives(cl, platform, assembly)) return *failed;

    try {
        platform.startTerminal();
    } catch (const std::runtime_error& e) {
        tell(e.what());
        return EXIT_FAILURE;
    }

    int status = 0;
    try {
        Player player(platform);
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
