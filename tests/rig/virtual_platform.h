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

// The platform on a virtual clock: a wait moves the clock straight to its
// deadline or to the next scripted key, whichever comes first, so hours of
// play take milliseconds and every run repeats exactly. A loop that reads
// the keyboard again and again without waiting gets the 20 ms of a polled
// keyboard each time, and is counted: it would spin on a real one.
class VirtualPlatform : public Platform {
public:
    static constexpr int EMPTY_POLLS_BEFORE_SLEEP = 256;
    static constexpr double POLLED_SLEEP = 0.020;

    explicit VirtualPlatform(double startTimeOfDay = 12 * 3600.0);

    KeyCommand readKey() override;
    KeyCommand peekKey() override;
    bool keyPending() override;
    void assignFunctionKey(int key, char character) override;
    // As if typed now, behind the keys already due.
    void pushKey(const KeyCommand& key) override { type(clock_.now(), key); }
    const Clock& clock() const override { return clock_; }
    void waitForKey(double deadline) override;
    void sleepUntil(double deadline) override;
    void beep() override { beeps.push_back(clock_.now()); }
    void playTone(int hertz, int ticks) override
    {
        tones.push_back({hertz, ticks});
        toneTimes.push_back(clock_.now());
        if (!soundTone) return;
        // As on the terminal: the tone into the sound, for as long as the
        // speaker would sound it.
        soundTone(hertz, ticks);
        sleepUntil(clock_.now() + ticks / SPEAKER_TICKS_PER_SECOND);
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

    // Called at every keyboard read and wait, before the clock moves; the
    // rig uses it to stop the player at a time or a condition.
    std::function<void()> checkpoint;
    // A wait moves the clock no further than this at a time, so that the
    // rig can stop where it was asked to (a time, or a condition that may
    // depend on the drives); nothing by default.
    double longestStep = FOREVER;
    double stopAt = FOREVER;
    // Waits that slept (the wake-ups of a real terminal: one whose key or
    // deadline was already there does not count), and empty keyboard reads
    // that got a polled sleep because no wait came between them.
    size_t waits = 0;
    size_t polledSleeps = 0;
    // When set, time passes through this instead of moving the clock
    // directly: a sound device on the clock moves it under its own lock.
    std::function<void(double seconds)> passTime;
    // When set, tones are sounded through this (a sound output) and last
    // their length; otherwise they are only recorded.
    static constexpr double SPEAKER_TICKS_PER_SECOND = 18.2;
    std::function<void(int hertz, int ticks)> soundTone;

    std::vector<double> beeps;
    std::vector<std::pair<int, int>> tones;
    std::vector<double> toneTimes;

private:
    void pass(double seconds);
    void wait(double deadline, bool untilKey);
    void countEmptyPoll();
    int emptyPolls_ = 0;
    std::optional<KeyCommand> dueKey(bool consume);

    VirtualClock clock_;
    TextScreen screen_;
    Machine machine_{clock_};
    RandomSource random_;
    std::vector<ScriptedKey> script_;  // in time order
    std::array<char, 12> functionKeys_{};
    std::map<std::string, std::string> environment_;
};
