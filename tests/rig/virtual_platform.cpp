#include "rig/virtual_platform.h"

#include <algorithm>

VirtualPlatform::VirtualPlatform(double startTimeOfDay) : clock_(startTimeOfDay) {}

void VirtualPlatform::type(double at, const KeyCommand& key)
{
    ScriptedKey k{at, key, 0};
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
    if (auto key = dueKey(true)) return *key;
    // No key yet: the read waits up to a slice, and a key that comes within
    // it is delivered the moment it arrives.
    double until = clock_.now() + KEY_SLICE;
    if (!script_.empty() && script_.front().at <= until) {
        pass(std::max(0.0, script_.front().at - clock_.now()));
        return *dueKey(true);
    }
    pass(KEY_SLICE);
    return {};
}

bool VirtualPlatform::keyPending() { return dueKey(false).has_value(); }

void VirtualPlatform::idle()
{
    if (checkpoint) checkpoint();
    pass(IDLE_SLICE);
}

std::optional<std::string> VirtualPlatform::environment(const std::string& name)
{
    auto it = environment_.find(name);
    if (it == environment_.end()) return std::nullopt;
    return it->second;
}
