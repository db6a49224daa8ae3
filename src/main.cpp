// talv: command line -> platform -> player.
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/command_line.h"
#include "app/drive_assembly.h"
#include "app/player_run.h"
#include "platform/terminal/terminal_platform.h"

using namespace talv;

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
    return runPlayer(cl, platform, assembly);
}
