// talv: command line -> platform -> player.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <vector>

#include "core/player.h"
#include "platform/audio/alsa_sink.h"
#include "platform/audio/clock_paced_sink.h"
#include "platform/dos/request_trace.h"
#include "platform/drives/image/image_loader.h"
#include "platform/drives/image_drive.h"
#include "platform/drives/simulation.h"
#include "platform/drives/simulation_sound.h"
#include "platform/terminal/terminal_platform.h"

using namespace talv;

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_NO_SOUND = 1;
// Disc images take the letters from D: on, as the redirector gives them.
constexpr int FIRST_IMAGE_LETTER = 3;
// The redirector version the player is shown with disc images.
constexpr uint8_t REDIRECTOR_MAJOR = 2, REDIRECTOR_MINOR = 21;

// Beyond these the player stops being usable. Much slower, and the start-up
// screens take minutes and keys go unanswered for seconds while a command
// finishes; much faster, and a short disc plays to its end between two
// keyboard reads, so the player is always busy at the end of the disc and
// Q and Esc are lost.
constexpr double MIN_SPEED = 0.25;
constexpr double MAX_SPEED = 100;

constexpr const char* USAGE =
    "Usage: talv [OPTIONS] IMAGE...\n"
    "       talv [--demo | --sim FILE] [OPTIONS]\n"
    "       talv --help | --version\n"
    "\n"
    "A full-screen, keyboard-driven audio-CD player for the terminal.\n"
    "Each IMAGE (a .cue sheet or a cdrdao .toc file) is a drive, D: upward.\n"
    "\n"
    "  --demo               play the built-in demo disc in a simulated drive\n"
    "  --sim FILE           simulate the drives, discs and faults described in FILE\n"
    "  --audio-device NAME  the ALSA device to play through (default \"default\")\n"
    "  --no-sound           play disc images silently, by the clock\n"
    "  --trace FILE         append every device request to FILE, one line each\n"
    "  --speed N            run the clock N times faster, N from 0.25 to 100\n"
    "                       (with --demo or --sim)\n"
    "  --colour MODE        auto, direct, 256, osc, 16, 8 or mono (default auto)\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Press H in the player for its keys. Real drives are not supported yet.\n";

struct CommandLine {
    bool help = false;
    bool version = false;
    bool demo = false;
    std::optional<std::string> simulationFile;
    std::vector<std::string> images;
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
        } else if (arg.starts_with("/dev/")) {
            throw UsageError("\"" + arg + "\": real drives are not supported yet; use a disc image, --demo or --sim FILE");
        } else {
            cl.images.push_back(arg);
        }
    }
    if (cl.help || cl.version) return cl;
    if (cl.demo && cl.simulationFile) throw UsageError("--demo and --sim cannot be used together");
    if (!cl.images.empty() && (cl.demo || cl.simulationFile))
        throw UsageError("disc images and " + std::string(cl.demo ? "--demo" : "--sim") + " cannot be used together");
    if (cl.speed && !cl.demo && !cl.simulationFile) throw UsageError("--speed works only with --demo or --sim");
    if (cl.noSound && cl.audioDevice) throw UsageError("--no-sound and --audio-device cannot be used together");
    if (!cl.demo && !cl.simulationFile && cl.images.empty())
        throw UsageError("real drives are not supported yet; use a disc image, --demo or --sim FILE");
    if (size_t(FIRST_IMAGE_LETTER) + cl.images.size() > 26) throw UsageError("too many disc images: D: to Z: at most");
    return cl;
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "talv: %s\n\n%s", message.c_str(), USAGE);
    return EXIT_USAGE;
}

std::string formatNumber(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Lines that could not be written while the screen was taken over, told
// once the terminal is back.
void reportLostTrace(const RequestTraceFile& trace, const std::string& path)
{
    if (trace.lostLines() == 0) return;
    std::fprintf(stderr, "talv: %s: %zu trace line%s could not be written: %s\n", path.c_str(), trace.lostLines(),
                 trace.lostLines() == 1 ? "" : "s", trace.writeError().c_str());
}

} // namespace

int main(int argc, char** argv)
{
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
    // is taken over, so its message stays readable.
    std::vector<image::DiscImage> images;
    for (const std::string& path : cl.images) {
        image::ImageResult r = image::loadDiscImage(path);
        if (!r) {
            // A sheet that cannot be opened at all has no line to name.
            std::string where = r.error.line > 0 ? r.error.text() : r.error.file + ": " + r.error.message;
            std::fprintf(stderr, "talv: %s\n", where.c_str());
            return EXIT_USAGE;
        }
        images.push_back(std::move(*r.image));
    }
    std::unique_ptr<Simulation> simulation;
    if (cl.simulationFile) {
        std::string error;
        simulation = loadSimulationFile(*cl.simulationFile, platform.clock(), error);
        if (!simulation) {
            std::fprintf(stderr, "talv: %s\n", error.c_str());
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
        if (!cl.images.empty()) {
            source = "image";
            for (const std::string& path : cl.images) source += " " + path;
        }
        for (char& c : source)
            if (c == '\n' || c == '\r') c = '?';
        if (!trace.open(*cl.traceFile, error) ||
            !trace.writeNote("talv " TALV_VERSION " " + source + ", speed " + formatNumber(options.speed), error)) {
            std::fprintf(stderr, "talv: %s\n", error.c_str());
            return EXIT_USAGE;
        }
        platform.machine().setTracer([&trace](const TraceRecord& record) { trace.write(record); });
    }

    // The sound outputs: one for each drive that plays, each its own stream
    // (the sound server mixes them). Disc images need one, unless --no-sound
    // lets them play by the clock; the simulated drives play music through
    // one when it opens, and otherwise stay silent by the clock as ever. A
    // simulation at another speed stays silent: its music would be wrong.
    const std::string device = cl.audioDevice.value_or(AlsaSinkConfig{}.device);
    std::vector<std::unique_ptr<AudioSink>> sinks;  // outlive the drives that play into them
    std::vector<std::unique_ptr<ImageDrive>> imageDrives;
    SimulationSound simulationSound;
    std::vector<AudioTransport*> soundOutputs;
    for (size_t i = 0; i < images.size(); ++i) {
        std::unique_ptr<AudioSink> sink;
        if (cl.noSound) sink = std::make_unique<ClockPacedSink>(platform.clock());
        else sink = std::make_unique<AlsaSink>(AlsaSinkConfig{.device = device});
        if (AudioStatus s = sink->open(); !s.ok()) {
            std::fprintf(stderr,
                         "talv: no usable sound device \"%s\": %s\n"
                         "talv: name another with --audio-device NAME, or play without sound with --no-sound\n",
                         device.c_str(), s.message.c_str());
            return EXIT_NO_SOUND;
        }
        auto drive = std::make_unique<ImageDrive>(cl.images[i], std::move(images[i]), *sink);
        platform.machine().attachDrive(FIRST_IMAGE_LETTER + int(i), *drive);
        if (!cl.noSound) soundOutputs.push_back(&drive->transport());
        sinks.push_back(std::move(sink));
        imageDrives.push_back(std::move(drive));
    }
    if (!imageDrives.empty()) {
        platform.redirector().setPresent(true);
        platform.redirector().setVersion(REDIRECTOR_MAJOR, REDIRECTOR_MINOR);
    }
    if (simulation) {
        simulation->attach(platform.redirector());
        if (!cl.noSound && options.speed == 1 && simulationSound.start(*simulation, device))
            soundOutputs = simulationSound.transports();
    }
    platform.setSoundOutputs(soundOutputs);

    try {
        platform.startTerminal();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "talv: %s\n", e.what());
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
        std::fprintf(stderr, "talv: %s\n", e.what());
        reportLostTrace(trace, cl.traceFile.value_or(""));
        return EXIT_FAILURE;
    }
    platform.stopTerminal();
    // A lost trace does not change how the player ended: the status stays.
    reportLostTrace(trace, cl.traceFile.value_or(""));
    return status;
}
