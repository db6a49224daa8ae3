// talv: command line -> platform -> player.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/player.h"
#include "platform/dos/request_trace.h"
#include "platform/drives/simulation.h"
#include "platform/terminal/terminal_platform.h"

using namespace talv;

namespace {

constexpr int EXIT_USAGE = 2;

// Beyond these the player stops being usable. Much slower, and the start-up
// screens take minutes and keys go unanswered for seconds while a command
// finishes; much faster, and a short disc plays to its end between two
// keyboard reads, so the player is always busy at the end of the disc and
// Q and Esc are lost.
constexpr double MIN_SPEED = 0.25;
constexpr double MAX_SPEED = 100;

constexpr const char* USAGE =
    "Usage: talv [--demo | --sim FILE] [--trace FILE] [--speed N] [--colour MODE]\n"
    "       talv --help | --version\n"
    "\n"
    "A full-screen, keyboard-driven audio-CD player for the terminal.\n"
    "\n"
    "  --demo          play the built-in demo disc in a simulated drive\n"
    "  --sim FILE      simulate the drives, discs and faults described in FILE\n"
    "  --trace FILE    append every device request to FILE, one line each\n"
    "  --speed N       run the clock N times faster, N from 0.25 to 100\n"
    "                  (with --demo or --sim)\n"
    "  --colour MODE   auto, direct, 256, osc, 16, 8 or mono (default auto)\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Press H in the player for its keys. Real drives and disc images are not\n"
    "supported yet.\n";

struct CommandLine {
    bool help = false;
    bool version = false;
    bool demo = false;
    std::optional<std::string> simulationFile;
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
            throw UsageError("unexpected argument \"" + arg + "\"; real drives and disc images are not supported yet");
        }
    }
    if (cl.help || cl.version) return cl;
    if (cl.demo && cl.simulationFile) throw UsageError("--demo and --sim cannot be used together");
    if (cl.speed && !cl.demo && !cl.simulationFile) throw UsageError("--speed works only with --demo or --sim");
    if (!cl.demo && !cl.simulationFile)
        throw UsageError("real drives and disc images are not supported yet; use --demo or --sim FILE");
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
    std::unique_ptr<Simulation> simulation;
    if (cl.simulationFile) {
        std::string error;
        simulation = loadSimulationFile(*cl.simulationFile, platform.clock(), error);
        if (!simulation) {
            std::fprintf(stderr, "talv: %s\n", error.c_str());
            return EXIT_USAGE;
        }
    } else {
        simulation = std::make_unique<Simulation>(demoSimulation(), platform.clock());
    }
    simulation->attach(platform.redirector());

    RequestTraceFile trace;
    if (cl.traceFile) {
        std::string error;
        // The first line marks where this run begins in a file that keeps
        // earlier runs, and proves the file takes what is written to it.
        std::string source = cl.simulationFile ? "--sim " + *cl.simulationFile : "--demo";
        for (char& c : source)
            if (c == '\n' || c == '\r') c = '?';
        if (!trace.open(*cl.traceFile, error) ||
            !trace.writeNote("talv " TALV_VERSION " " + source + ", speed " + formatNumber(options.speed), error)) {
            std::fprintf(stderr, "talv: %s\n", error.c_str());
            return EXIT_USAGE;
        }
        platform.machine().setTracer([&trace](const TraceRecord& record) { trace.write(record); });
    }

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
