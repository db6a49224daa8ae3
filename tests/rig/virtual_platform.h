#pragma once
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/random_source.h"

using namespace talv;

// A key the test types at a given moment. A function key is resolved
// through the current assignment when it is delivered, as on the real
// keyboard.
struct ScriptedKey {
    double at = 0;
    KeyCommand key;
    int functionKey = 0;  // 1-12, or 0 for an ordinary key
};

// The platform on a virtual clock: every empty keyboard read lets 20 ms
// pass and every idle 10 ms, so hours of play take seconds and every run
// repeats exactly.
class VirtualPlatform : public Platform {
public:
    static constexpr double KEY_SLICE = 0.020;
    static constexpr double IDLE_SLICE = 0.010;

    explicit VirtualPlatform(double startTimeOfDay = 12 * 3600.0);

    KeyCommand readKey() override;
    bool keyPending() override;
    void assignFunctionKey(int key, char character) override;
    const Clock& clock() const override { return clock_; }
    void idle() override;
    void beep() override { beeps.push_back(clock_.now()); }
    void playTone(int hertz, int ticks) override
    {
        tones.push_back({hertz, ticks});
        toneTimes.push_back(clock_.now());
    }
    std::optional<std::string> environment(const std::string& name) override;
    double random() override { return random_.next(); }
    TextScreen& screen() override { return screen_; }
    Machine& machine() override { return machine_; }

    VirtualClock& virtualClock() { return clock_; }
    void type(double at, const KeyCommand& key);
    void pressFunctionKey(double at, int key);
    char functionKeyString(int key) const { return functionKeys_[size_t(key - 1)]; }
    void setEnvironment(const std::string& name, const std::string& value) { environment_[name] = value; }
    size_t keysLeft() const { return script_.size(); }

    // Called at every keyboard read and idle, before the clock moves; the
    // rig uses it to stop the player at a time or a condition.
    std::function<void()> checkpoint;
    // When set, time passes through this instead of moving the clock
    // directly: a sound device on the clock moves it under its own lock.
    std::function<void(double seconds)> passTime;

    std::vector<double> beeps;
    std::vector<std::pair<int, int>> tones;
    std::vector<double> toneTimes;

private:
    void pass(double seconds);
    std::optional<KeyCommand> dueKey(bool consume);

    VirtualClock clock_;
    TextScreen screen_;
    Machine machine_{clock_};
    RandomSource random_;
    std::vector<ScriptedKey> script_;  // in time order
    std::array<char, 12> functionKeys_{};
    std::map<std::string, std::string> environment_;
};
