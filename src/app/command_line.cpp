#include "app/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/exit_status.h"
#include "platform/terminal/printable_text.h"

namespace talv {

constexpr char USAGE[] =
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
    "  --no-mpris           keep the player off the session bus: no media keys,\n"
    "                       playerctl or panel widget (MPRIS) reach it\n"
    "  --trace FILE         append every device request to FILE, one line each\n"
    "  --speed N            run the clock N times faster, N from 0.25 to 100\n"
    "                       (with --demo or --sim)\n"
    "  --colour MODE        auto, direct, 256, osc, 16, 8 or mono (default auto)\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "The environment variable TALV sets the drive to start with, the colours and\n"
    "the volumes, e.g. TALV=\"D0 P42 I63 VL:200\".\n"
    "In the player H shows the help page of its keys, N the track list, + and -\n"
    "step the volume, Q quits leaving the drive's door locked, Esc unlocks it and\n"
    "quits. Everything else: man talv\n";

namespace {

// Beyond these the player stops being usable. Much slower, and the start-up
// screens take minutes and keys go unanswered for seconds while a command
// finishes; much faster, and a short disc plays to its end between two
// keyboard reads, so the player is always busy at the end of the disc and
// Q and Esc are lost.
constexpr double MIN_SPEED = 0.25;
constexpr double MAX_SPEED = 100;

std::optional<double> parsePositiveNumber(const std::string& text)
{
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

// Options each valid alone that cannot go together.
void rejectConflicts(const CommandLine& cl)
{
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
}

} // namespace

CommandLine parseCommandLine(int argc, char** argv)
{
    CommandLine cl;
    bool colourGiven = false;  // "auto" leaves the tier unset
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
        } else if (arg == "--no-mpris") {
            noValue();
            once(cl.noMpris);
            cl.noMpris = true;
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
            once(colourGiven);
            colourGiven = true;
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
    if (!cl.help && !cl.version) rejectConflicts(cl);
    return cl;
}

// The error and where to read more, not the whole usage: one screen of
// usage would scroll the error away.
int usageError(const std::string& message)
{
    std::fprintf(stderr, "talv: %s\nTry 'talv --help' for more information.\n", printableText(message).c_str());
    return EXIT_USAGE;
}

} // namespace talv
