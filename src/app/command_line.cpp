#include "app/command_line.h"

#include <algorithm>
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

double speedOf(const std::string& v)
{
    std::optional<double> speed = parsePositiveNumber(v);
    if (!speed) throw UsageError("--speed needs a positive number, not \"" + v + "\"");
    if (*speed < MIN_SPEED || *speed > MAX_SPEED)
        throw UsageError("--speed must be from 0.25 to 100, not \"" + v + "\"");
    return *speed;
}

// No tier for "auto": the terminal's capabilities choose it.
std::optional<ColourTier> colourOf(const std::string& v)
{
    if (v == "auto") return std::nullopt;
    std::optional<ColourTier> tier = parseColourTier(v);
    if (!tier) throw UsageError("unknown colour mode \"" + v + "\"");
    return tier;
}

struct Option {
    const char* name;
    const char* otherName;  // the same option under a second spelling, or null
    bool takesValue;
    bool repeatable;  // --help and --version: asking twice asks once
    void (*apply)(CommandLine& cl, const std::string& value);
};

const Option OPTIONS[] = {
    {"--help", "-h", false, true, [](CommandLine& cl, const std::string&) { cl.help = true; }},
    {"--version", nullptr, false, true, [](CommandLine& cl, const std::string&) { cl.version = true; }},
    {"--analog", nullptr, false, false, [](CommandLine& cl, const std::string&) { cl.analog = true; }},
    {"--demo", nullptr, false, false, [](CommandLine& cl, const std::string&) { cl.demo = true; }},
    {"--sim", nullptr, true, false,
     [](CommandLine& cl, const std::string& v) {
         if (v.empty()) throw UsageError("--sim needs a file name");
         cl.simulationFile = v;
     }},
    {"--audio-device", nullptr, true, false,
     [](CommandLine& cl, const std::string& v) {
         if (v.empty()) throw UsageError("--audio-device needs a device name");
         cl.audioDevice = v;
     }},
    {"--no-sound", nullptr, false, false, [](CommandLine& cl, const std::string&) { cl.noSound = true; }},
    {"--no-mpris", nullptr, false, false, [](CommandLine& cl, const std::string&) { cl.noMpris = true; }},
    {"--trace", nullptr, true, false,
     [](CommandLine& cl, const std::string& v) {
         if (v.empty()) throw UsageError("--trace needs a file name");
         cl.traceFile = v;
     }},
    {"--speed", nullptr, true, false, [](CommandLine& cl, const std::string& v) { cl.speed = speedOf(v); }},
    {"--colour", "--color", true, false, [](CommandLine& cl, const std::string& v) { cl.colourTier = colourOf(v); }},
};

const Option* findOption(const std::string& name)
{
    for (const Option& o : OPTIONS)
        if (name == o.name || (o.otherName && name == o.otherName)) return &o;
    return nullptr;
}

// One word of the command line; a long option's "=value" split off.
struct Word {
    std::string name;
    std::optional<std::string> inlineValue;
};

// The words after the program's name, in their order.
class Words {
public:
    Words(int argc, char** argv) : argc_(argc), argv_(argv) {}

    bool more() const { return i_ < argc_; }

    Word next()
    {
        Word w{argv_[i_++], std::nullopt};
        if (size_t eq = w.name.find('='); w.name.starts_with("--") && eq != std::string::npos) {
            w.inlineValue = w.name.substr(eq + 1);
            w.name.erase(eq);
        }
        return w;
    }

    // The option's value: after its '=', else the word that follows it.
    std::string valueOf(const Word& option)
    {
        if (option.inlineValue) return *option.inlineValue;
        if (i_ >= argc_) throw UsageError("option " + option.name + " needs a value");
        return argv_[i_++];
    }

private:
    int argc_;
    char** argv_;
    int i_ = 1;
};

// Messages name the option as the user spelled it.
void takeOption(const Option& option, const Word& word, Words& words, std::vector<const Option*>& given,
                CommandLine& cl)
{
    if (!option.takesValue && word.inlineValue) throw UsageError("option " + word.name + " takes no value");
    if (!option.repeatable) {
        if (std::find(given.begin(), given.end(), &option) != given.end())
            throw UsageError("option " + word.name + " given twice");
        given.push_back(&option);
    }
    option.apply(cl, option.takesValue ? words.valueOf(word) : std::string());
}

} // namespace

CommandLine parseCommandLine(int argc, char** argv)
{
    CommandLine cl;
    std::vector<const Option*> given;
    Words words(argc, argv);
    while (words.more()) {
        Word word = words.next();
        if (const Option* option = findOption(word.name))
            takeOption(*option, word, words, given, cl);
        else if (word.name.starts_with("-"))
            throw UsageError("unknown option " + word.name);
        else
            cl.discs.push_back(word.name);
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
