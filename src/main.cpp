// talv: command line -> platform -> player.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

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

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_NO_SOUND = 1;
constexpr int EXIT_NO_DRIVE = 1;
// Disc images and drives take the letters from D: on, as the redirector
// gives them.
constexpr int FIRST_IMAGE_LETTER = 3;
// The redirector version the player is shown with disc images and drives.
constexpr uint8_t REDIRECTOR_MAJOR = 2, REDIRECTOR_MINOR = 21;

// Beyond these the player stops being usable. Much slower, and the start-up
// screens take minutes and keys go unanswered for seconds while a command
// finishes; much faster, and a short disc plays to its end between two
// keyboard reads, so the player is always busy at the end of the disc and
// Q and Esc are lost.
constexpr double MIN_SPEED = 0.25;
constexpr double MAX_SPEED = 100;

constexpr const char* USAGE =
    "Usage: talv [OPTIONS] [DRIVE | IMAGE]...\n"
    "       talv [--demo | --sim FILE] [OPTIONS]\n"
    "       talv --help | --version\n"
    "\n"
    "A full-screen, keyboard-driven audio-CD player for the terminal.\n"
    "With no DRIVE or IMAGE it plays the CDs in the machine's drives. Each\n"
    "DRIVE (a device such as /dev/sr0) or IMAGE (a .cue sheet or a cdrdao\n"
    ".toc file; a folder for the sheets in it) is a drive letter, D: upward.\n"
    "\n"
    "  --analog             let the drives play through their own audio output\n"
    "                       (wired to a sound card) instead of reading the music\n"
    "  --demo               play the built-in demo disc in a simulated drive\n"
    "  --sim FILE           simulate the drives, discs and faults described in FILE\n"
    "  --audio-device NAME  where the sound goes: pulse or pulse:SINK (the sound\n"
    "                       server, PulseAudio or PipeWire), alsa:NAME or NAME (an\n"
    "                       ALSA device such as default or hw:0); without it the\n"
    "                       sound server if one answers, else ALSA default\n"
    "  --no-sound           play disc images and drives silently, by the clock\n"
    "  --trace FILE         append every device request to FILE, one line each\n"
    "  --speed N            run the clock N times faster, N from 0.25 to 100\n"
    "                       (with --demo or --sim)\n"
    "  --colour MODE        auto, direct, 256, osc, 16, 8 or mono (default auto)\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "The environment variable TALV sets the drive to start with, the colours and\n"
    "the volumes, e.g. TALV=\"D0 P42 I63 VL:200\".\n"
    "In the player H shows the help page of its keys, Q quits leaving the drive's\n"
    "door locked, Esc unlocks it and quits. Everything else: man talv\n";

struct CommandLine {
    bool help = false;
    bool version = false;
    bool demo = false;
    std::optional<std::string> simulationFile;
    std::vector<std::string> discs;  // drives and disc images, in their order
    bool analog = false;
    std::optional<std::string> audioDevice;
    bool noSound = false;
    std::optional<std::string> traceFile;
    std::optional<double> speed;
    std::optional<ColourTier> colourTier;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::optional<double> parsePositiveNumber(const std::string& text)
{
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

CommandLine parseCommandLine(int argc, char** argv)
{
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.erase(eq);
        }
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= argc) throw UsageError("option " + arg + " needs a value");
            return argv[++i];
        };
        auto once = [&](bool given) {
            if (given) throw UsageError("option " + arg + " given twice");
        };
        auto noValue = [&] {
            if (inlineValue) throw UsageError("option " + arg + " takes no value");
        };

        if (arg == "--help" || arg == "-h") {
            noValue();
            cl.help = true;
        } else if (arg == "--version") {
            noValue();
            cl.version = true;
        } else if (arg == "--analog") {
            noValue();
            once(cl.analog);
            cl.analog = true;
        } else if (arg == "--demo") {
            noValue();
            once(cl.demo);
            cl.demo = true;
        } else if (arg == "--sim") {
            once(cl.simulationFile.has_value());
            cl.simulationFile = value();
        } else if (arg == "--audio-device") {
            once(cl.audioDevice.has_value());
            cl.audioDevice = value();
            if (cl.audioDevice->empty()) throw UsageError("--audio-device needs a device name");
        } else if (arg == "--no-sound") {
            noValue();
            once(cl.noSound);
            cl.noSound = true;
        } else if (arg == "--trace") {
            once(cl.traceFile.has_value());
            cl.traceFile = value();
        } else if (arg == "--speed") {
            once(cl.speed.has_value());
            std::string v = value();
            cl.speed = parsePositiveNumber(v);
            if (!cl.speed) throw UsageError("--speed needs a positive number, not \"" + v + "\"");
            if (*cl.speed < MIN_SPEED || *cl.speed > MAX_SPEED)
                throw UsageError("--speed must be from 0.25 to 100, not \"" + v + "\"");
        } else if (arg == "--colour" || arg == "--color") {
            once(cl.colourTier.has_value());
            std::string v = value();
            if (v == "auto") continue;
            cl.colourTier = parseColourTier(v);
            if (!cl.colourTier) throw UsageError("unknown colour mode \"" + v + "\"");
        } else if (arg.starts_with("-")) {
            throw UsageError("unknown option " + arg);
        } else {
            cl.discs.push_back(arg);
        }
    }
    if (cl.help || cl.version) return cl;
    if (cl.demo && cl.simulationFile) throw UsageError("--demo and --sim cannot be used together");
    if (!cl.discs.empty() && (cl.demo || cl.simulationFile))
        throw UsageError("drives or disc images and " + std::string(cl.demo ? "--demo" : "--sim") +
                         " cannot be used together");
    if (cl.analog && (cl.demo || cl.simulationFile)) throw UsageError("--analog works only with CD drives");
    if (cl.speed && !cl.demo && !cl.simulationFile) throw UsageError("--speed works only with --demo or --sim");
    // The demo's music would be wrong at another speed, so it stays silent.
    if (cl.audioDevice && cl.speed && *cl.speed != 1)
        throw UsageError("--audio-device and --speed cannot be used together: the music plays at speed 1 only");
    if (cl.noSound && cl.audioDevice) throw UsageError("--no-sound and --audio-device cannot be used together");
    if (size_t(FIRST_IMAGE_LETTER) + cl.discs.size() > 26)
        throw UsageError("too many drives and disc images: D: to Z: at most");
    return cl;
}

// The error and where to read more, not the whole usage: one screen of
// usage would scroll the error away.
int usageError(const std::string& message)
{
    std::fprintf(stderr, "talv: %s\nTry 'talv --help' for more information.\n", printableText(message).c_str());
    return EXIT_USAGE;
}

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
    options.speed = cl.speed.value_or(1.0);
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
