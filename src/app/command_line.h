#pragma once
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal/terminal_colour.h"

namespace talv {

// Disc images and drives take the letters from D: on, as the redirector
// gives them.
constexpr int FIRST_IMAGE_LETTER = 3;

// The help text of --help.
extern const char USAGE[];

struct CommandLine {
    bool help = false;
    bool version = false;
    bool demo = false;
    std::optional<std::string> simulationFile;
    std::vector<std::string> discs;  // drives and disc images, in their order
    bool analog = false;
    std::optional<std::string> audioDevice;
    bool noSound = false;
    bool noMpris = false;  // not offered to the desktop's media controls
    std::optional<std::string> traceFile;
    std::optional<double> speed;
    std::optional<ColourTier> colourTier;

    double clockSpeed() const { return speed.value_or(1.0); }
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws UsageError for an option it does not know, a value missing or
// wrong, or options that cannot go together.
CommandLine parseCommandLine(int argc, char** argv);

// Tells a usage error on stderr; the status to end with.
int usageError(const std::string& message);

} // namespace talv
