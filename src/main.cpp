// talv: command line -> platform -> player.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "core/player.h"
#include "platform/audio/clock_paced_sink.h"
#include "platform/audio/sound_output.h"
#include "platform/dos/request_trace.h"
#include "platform/drives/cdio/bounded_cdio_device.h"
#include "platform/drives/cdio/cd_drive.h"
#include "platform/drives/cdio/cdio_log.h"
#include "platform/drives/cdio/door_guard.h"
#include "platform/drives/cdio/drive_discovery.h"
#include "platform/drives/cdio/libcdio_device.h"
#include "platform/drives/image/image_loader.h"
#include "platform/drives/image_drive.h"
#include "platform/drives/simulation.h"
#include "platform/drives/simulation_sound.h"
#include "platform/terminal/printable_text.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/terminal/terminal_session.h"

using namespace talv;

namespace {

// The redirector version the player is shown with disc images and drives.
constexpr uint8_t REDIRECTOR_MAJOR = 2, REDIRECTOR_MINOR = 21;

std::string formatNumber(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A message on stderr; the names in it (from the command line, from
// sheets) as the terminal can show them.
void tell(const std::string& message) { std::fprintf(stderr, "talv: %s\n", printableText(message).c_str()); }

// Lines that could not be written while the screen was taken over, told
// once the terminal is back.
void reportLostTrace(const RequestTraceFile& trace, const std::string& path)
{
    if (trace.lostLines() == 0) return;
    tell(path + ": " + std::to_string(trace.lostLines()) + " trace line" + (trace.lostLines() == 1 ? "" : "s") +
         " could not be written: " + trace.writeError());
}

constexpr auto DRIVE_RELEASE_TIME = std::chrono::milliseconds(500);

// Destroys the drives, then their devices (a door locked by a signal's end
// is unlocked there), on a thread of their own; false when that has not
// ended in a moment.
template <class Drives, class Discs>
bool releaseDrives(Drives& drives, Discs& discs)
{
    auto released = std::make_shared<std::promise<void>>();
    std::future<void> done = released->get_future();
    std::thread([&drives, &discs, released] {
        drives.clear();
        discs.clear();
        released->set_value();
    }).detach();
    return done.wait_for(DRIVE_RELEASE_TIME) == std::future_status::ready;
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

    // Everything that can fail on the command line fails before the screen
    // is taken over, so its message stays readable. Drives and images keep
    // their order: each is the next letter.
    struct Disc {
        std::string path;
        std::optional<image::DiscImage> image;     // a disc image...
        std::unique_ptr<LibcdioDevice> device;     // ...or a drive
        std::unique_ptr<BoundedCdioDevice> bounded;  // the drive as the player's thread calls it
    };
    std::vector<Disc> discs;
    bool findDrives = cl.discs.empty() && !cl.demo && !cl.simulationFile;
    if (findDrives || !cl.discs.empty()) cdio_log::install();  // before libcdio says anything
    // A folder stands for the sheets in it.
    std::vector<std::string> named;
    for (const std::string& path : cl.discs) {
        std::error_code ec;
        if (namesDrive(path) || !std::filesystem::is_directory(path, ec)) {
            named.push_back(path);
            continue;
        }
        std::string problem;
        std::vector<std::string> sheets = image::sheetsInFolder(path, problem);
        if (sheets.empty()) {
            tell(path + ": " + problem);
            return EXIT_USAGE;
        }
        named.insert(named.end(), sheets.begin(), sheets.end());
    }
    for (const std::string& path : named) {
        if (namesDrive(path)) {
            discs.push_back({path, std::nullopt, nullptr, nullptr});
            continue;
        }
        image::ImageResult r = image::loadDiscImage(path);
        if (!r) {
            // A sheet that cannot be opened at all has no line to name.
            std::string where = r.error.line > 0 ? r.error.text() : r.error.file + ": " + r.error.message;
            tell(where);
            return EXIT_USAGE;
        }
        for (const std::string& note : r.image->notes) tell(path + ": " + note);
        discs.push_back({path, std::move(*r.image), nullptr, nullptr});
    }
    if (findDrives) {
        std::vector<std::string> found = findCdDrives();
        if (found.empty()) {
            std::fputs("talv: no CD drive found; try the demo with --demo, or play a disc image (a .cue or "
                       ".toc file): talv IMAGE\n",
                       stderr);
            return EXIT_NO_DRIVE;
        }
        for (const std::string& path : found) discs.push_back({path, std::nullopt, nullptr, nullptr});
    }
    if (cl.analog && std::none_of(discs.begin(), discs.end(), [](const Disc& d) { return !d.image; })) {
        std::fputs("talv: --analog works only with CD drives\n", stderr);
        return EXIT_USAGE;
    }
    // A drive found but not to be had is told and left out; one named is
    // needed.
    for (auto it = discs.begin(); it != discs.end();) {
        if (it->image) {
            ++it;
            continue;
        }
        auto device = std::make_unique<LibcdioDevice>(it->path);
        std::string problem;
        if (device->openError() != 0)
            problem = driveOpenMessage(it->path, device->openError());
        else if (device->open() != CdioResult::Ok)
            problem = it->path + ": not a CD drive that libcdio can use";
        if (problem.empty()) {
            it->device = std::move(device);
            ++it;
            continue;
        }
        tell(problem);
        if (!findDrives) return EXIT_NO_DRIVE;
        it = discs.erase(it);
    }
    if (findDrives && discs.empty()) {
        std::fputs("talv: no CD drive can be used; try the demo with --demo, or play a disc image\n", stderr);
        return EXIT_NO_DRIVE;
    }
    std::unique_ptr<Simulation> simulation;
    if (cl.simulationFile) {
        std::string error;
        simulation = loadSimulationFile(*cl.simulationFile, platform.clock(), error);
        if (!simulation) {
            tell(error);
            return EXIT_USAGE;
        }
    } else if (cl.demo) {
        simulation = std::make_unique<Simulation>(demoSimulation(), platform.clock());
    }

    RequestTraceFile trace;
    if (cl.traceFile) {
        std::string error;
        // The first line marks where this run begins in a file that keeps
        // earlier runs, and proves the file takes what is written to it.
        std::string source = cl.simulationFile ? "--sim " + *cl.simulationFile : "--demo";
        if (!discs.empty()) {
            source.clear();
            for (const Disc& d : discs) source += std::string(source.empty() ? "" : " ") + (d.image ? "image " : "drive ") + d.path;
            if (cl.analog) source += " (analog)";
        }
        for (char& c : source)
            if (c == '\n' || c == '\r') c = '?';
        if (!trace.open(*cl.traceFile, error) ||
            !trace.writeNote("talv " TALV_VERSION " " + source + ", speed " + formatNumber(options.speed), error)) {
            tell(error);
            return EXIT_USAGE;
        }
        // libcdio's messages, from whichever thread, go in on the player's.
        platform.machine().setTracer([&trace](const TraceRecord& record) {
            std::string ignored;
            for (const std::string& line : cdio_log::take()) trace.writeNote(line, ignored);
            trace.write(record);
        });
    }

    // The sound outputs: one for each drive that plays, each its own stream
    // (the sound server mixes them). Disc images and drives read digitally
    // need one, unless --no-sound lets them play by the clock; a drive in
    // analog play is heard through its own output. The simulated drives
    // play music through one when it opens, and otherwise stay silent by
    // the clock as ever. A simulation at another speed stays silent: its
    // music would be wrong.
    const SoundDevice device = SoundDevice::parse(cl.audioDevice.value_or(""));
    std::vector<std::unique_ptr<AudioSink>> sinks;  // outlive the drives that play into them
    std::vector<std::unique_ptr<DriveInterface>> drives;
    SimulationSound simulationSound;
    std::vector<AudioTransport*> soundOutputs;
    bool haveRealDrive = false;
    for (size_t i = 0; i < discs.size(); ++i) {
        Disc& disc = discs[i];
        bool analog = !disc.image && cl.analog;
        std::unique_ptr<AudioSink> sink;
        if (!analog) {
            AudioStatus s;
            if (cl.noSound) {
                sink = std::make_unique<ClockPacedSink>(platform.clock());
                s = sink->open();
            } else {
                sink = openSoundOutput(device, s);
            }
            if (!s.ok()) {
                std::fprintf(stderr,
                             "talv: no usable sound device \"%s\": %s\n"
                             "talv: name another with --audio-device NAME, or play without sound with --no-sound%s\n",
                             printableText(device.describe()).c_str(), s.message.c_str(), disc.image ? "" : ",\ntalv: or let a drive wired to a sound card play it with --analog");
                return EXIT_NO_SOUND;
            }
        }
        AudioTransport* transport = nullptr;
        if (disc.image) {
            auto drive = std::make_unique<ImageDrive>(disc.path, std::move(*disc.image), *sink);
            transport = &drive->transport();
            drives.push_back(std::move(drive));
        } else {
            CdDriveConfig config;
            config.mode = analog ? CdPlayMode::Analog : CdPlayMode::Digital;
            disc.bounded = std::make_unique<BoundedCdioDevice>(*disc.device);
            auto drive = std::make_unique<CdDrive>(*disc.bounded, platform.clock(), sink.get(), config);
            transport = drive->transport();
            drives.push_back(std::move(drive));
            haveRealDrive = true;
        }
        platform.machine().attachDrive(FIRST_IMAGE_LETTER + int(i), *drives.back());
        if (!cl.noSound && transport) soundOutputs.push_back(transport);
        if (sink) sinks.push_back(std::move(sink));
    }
    if (!drives.empty()) {
        platform.redirector().setPresent(true);
        platform.redirector().setVersion(REDIRECTOR_MAJOR, REDIRECTOR_MINOR);
    }
    if (haveRealDrive) {
        // No way out leaves a door locked but Q, which means to.
        door_guard::unlockAtExit();
        TerminalSession::setSignalExitHook(door_guard::unlockAll);
    }
    if (simulation) {
        simulation->attach(platform.machine());
        if (!cl.noSound && options.speed == 1 && simulationSound.start(*simulation, device))
            soundOutputs = simulationSound.transports();
    }
    platform.setSoundOutputs(soundOutputs);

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
        reportLostTrace(trace, cl.traceFile.value_or(""));
        if (haveRealDrive && !releaseDrives(drives, discs)) {
            std::fflush(nullptr);
            _exit(EXIT_FAILURE);
        }
        return EXIT_FAILURE;
    }
    platform.stopTerminal();
    // Q leaves the doors as they are, locked if the player locked them; an
    // end by a signal unlocks them.
    if (TerminalSession::pendingSignal() == 0) door_guard::keepLocked();
    // A lost trace does not change how the player ended: the status stays.
    reportLostTrace(trace, cl.traceFile.value_or(""));
    if (!trace.isOpen())
        for (const std::string& line : cdio_log::errors()) tell(line);
    // A drive stuck in a call (its reader waiting on a read that never
    // ends) must not keep the program from ending: the drives get a moment
    // to let go, and the program ends without them if they do not.
    if (haveRealDrive && !releaseDrives(drives, discs)) {
        std::fflush(nullptr);
        _exit(status);
    }
    return status;
}
