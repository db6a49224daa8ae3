// Any text as the TALV variable: the settings it gives stay in their ranges
// and reading it never crashes or runs into undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/player.h"
#include "platform/clock.h"

using namespace talv;

namespace {

// The smallest platform a player can be made on: reading the variable
// touches none of it.
class NullPlatform : public Platform {
public:
    KeyCommand readKey() override { return {}; }
    KeyCommand peekKey() override { return {}; }
    bool keyPending() override { return false; }
    void assignFunctionKey(int, char) override {}
    const Clock& clock() const override { return clock_; }
    void waitForKey(double) override {}
    void sleepUntil(double) override {}
    void beep() override {}
    void playTone(int, int) override {}
    std::optional<std::string> environment(const std::string&) override { return std::nullopt; }
    double random() override { return 0; }
    TextScreen& screen() override { return screen_; }
    Machine& machine() override { return machine_; }

private:
    VirtualClock clock_;
    TextScreen screen_;
    Machine machine_{clock_};
};

struct TalvSettings {
    int drive, paper, ink, errorReport;
};

// The one place that knows where the player keeps these settings: when the
// player's parts move, only this function changes.
TalvSettings readTalvSettings(const std::string& text)
{
    NullPlatform platform;
    Player player(platform);
    player.configuration.takeText(text);
    player.configuration.readOptions();
    return {player.mscdex.currentDrive, player.palette.startPaper, player.palette.startInk, player.mscdex.errorReport};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    TalvSettings s = readTalvSettings(text);
    if (s.drive < 0 || s.drive > 7) std::abort();
    if (s.paper < 0 || s.paper > 63 || s.ink < 0 || s.ink > 63) std::abort();
    if (text.find_first_of("Ii") != std::string::npos && s.paper == s.ink) std::abort();
    if (s.errorReport != 0 && text.find("B:bug") == std::string::npos) std::abort();
    return 0;
}
