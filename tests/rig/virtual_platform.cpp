/*
 * Delivers scripted keys and moves virtual time for the player. Key reads take from a list sorted
 * by time, and waits advance the clock in steps cut short by the next key, the step limit or the
 * rig's stop time. The checkpoint is called before each step of a wait, so the rig can park the
 * player between steps.
 */
#include "rig/virtual_platform.h"

#include <algorithm>

VirtualPlatform::VirtualPlatform(double startTimeOfDay) : clock_(startTimeOfDay) {}

void VirtualPlatform::type(double at, const KeyCommand& key)
{
    ScriptedKey k{at, key, 0};
    // upper_bound places a key behind those with the same time, so keys come out in the order they
    // were scripted.
    auto where = std::upper_bound(script_.begin(), script_.end(), at,
                                  [](double t, const ScriptedKey& s) { return t < s.at; });
    script_.insert(where, k);
}

void VirtualPlatform::pressFunctionKey(double at, int key)
{
    ScriptedKey k{at, {}, key};
    auto where = std::upper_bound(script_.begin(), script_.end(), at,
                                  [](double t, const ScriptedKey& s) { return t < s.at; });
    script_.insert(where, k);
}

void VirtualPlatform::assignFunctionKey(int key, char character)
{
    if (key >= 1 && key <= 12) functionKeys_[size_t(key - 1)] = character;
}

std::optional<KeyCommand> VirtualPlatform::dueKey(bool consume)
{
    if (script_.empty() || script_.front().at > clock_.now() + 1e-9) return std::nullopt;
    ScriptedKey k = script_.front();
    if (consume) script_.erase(script_.begin());
    // The assignment is looked up at delivery, so a key scripted earlier follows a later
    // reassignment.
    if (k.functionKey) return KeyCommand(1, functionKeys_[size_t(k.functionKey - 1)]);
    return k.key;
}

void VirtualPlatform::pass(double seconds)
{
    if (passTime) passTime(seconds);
    else clock_.advance(seconds);
}

KeyCommand VirtualPlatform::readKey()
{
    if (checkpoint) checkpoint();
    if (auto key = dueKey(true)) {
        emptyPolls_ = 0;
        return *key;
    }
    countEmptyPoll();
    return {};
}

KeyCommand VirtualPlatform::peekKey()
{
    if (checkpoint) checkpoint();
    if (auto key = dueKey(false)) return *key;
    countEmptyPoll();
    return {};
}

bool VirtualPlatform::keyPending()
{
    if (dueKey(false)) return true;
    countEmptyPoll();
    return false;
}

void VirtualPlatform::countEmptyPoll()
{
    // The 256th empty poll sleeps 20 ms, so a loop that only polls still sees time pass: one
    // second takes 50 such sleeps, or 12800 polls.
    if (++emptyPolls_ < EMPTY_POLLS_BEFORE_SLEEP) return;
    emptyPolls_ = 0;
    ++polledSleeps;
    pass(POLLED_SLEEP);
}

void VirtualPlatform::wait(double deadline, bool untilKey)
{
    emptyPolls_ = 0;
    bool slept = false;
    for (;;) {
        if (checkpoint) checkpoint();
        if (untilKey && dueKey(false)) return;
        const double now = clock_.now();
        // Within a nanosecond is there: a sound device's clock moves in
        // steps that leave rounding behind.
        constexpr double THERE = 1e-9;
        if (now >= deadline - THERE) return;
        double until = std::min(deadline, now + longestStep);
        // A key wakes the wait the moment it arrives; the rig stops the
        // player where it was asked to.
        if (untilKey && !script_.empty()) until = std::min(until, script_.front().at);
        // A stop time already passed is ignored, as it would put the step's end behind the
        // present.
        if (stopAt > now) until = std::min(until, stopAt);
        // Nothing due at all: the player would sleep until the rig's limit.
        if (until >= FOREVER) until = now + 1;
        if (!slept) ++waits;
        slept = true;
        // The minimum step keeps the clock moving when the target is less than a nanosecond away.
        pass(std::max(until - now, THERE));
    }
}

void VirtualPlatform::waitForKey(double deadline) { wait(deadline, true); }

// Keys that fall due during this sleep stay in the script for the next read.
void VirtualPlatform::sleepUntil(double deadline) { wait(deadline, false); }

std::optional<std::string> VirtualPlatform::environment(const std::string& name)
{
    auto it = environment_.find(name);
    if (it == environment_.end()) return std::nullopt;
    return it->second;
}
