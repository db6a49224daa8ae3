/*
 * Turns a device name into an open audio sink. A parsed name yields a kind and a sink or device
 * name, and the opening step builds the matching sink and tries it at once. A named output gets a
 * single attempt, while the automatic kind falls back from the sound server to ALSA.
 */
#include "platform/audio/sound_output.h"

#include "platform/audio/alsa_sink.h"
#include "platform/audio/pulse_sink.h"

namespace talv {

SoundDevice SoundDevice::parse(const std::string& written)
{
    if (written.empty()) return {};
    if (written == "pulse") return {Kind::Pulse, ""};
    if (written.rfind("pulse:", 0) == 0) return {Kind::Pulse, written.substr(6)};
    if (written.rfind("alsa:", 0) == 0) return {Kind::Alsa, written.substr(5)};
    // A bare name is an ALSA device, so "hw:0" passes through whole; an ALSA device itself called
    // "pulse" needs the form "alsa:pulse".
    return {Kind::Alsa, written};
}

std::string SoundDevice::describe() const
{
    switch (kind) {
    case Kind::Automatic: return "the sound server or ALSA default";
    case Kind::Pulse: return name.empty() ? "pulse" : "pulse:" + name;
    case Kind::Alsa: break;
    }
    return name.empty() ? "default" : name;
}

std::unique_ptr<AudioSink> openSoundOutput(const SoundDevice& device, AudioStatus& error)
{
    auto tryOpen = [&error](std::unique_ptr<AudioSink> sink) -> std::unique_ptr<AudioSink> {
        // Each attempt overwrites the caller's error, and a sink that fails to open is destroyed
        // on return.
        error = sink->open();
        if (error.ok()) return sink;
        return nullptr;
    };
    auto alsa = [&](const std::string& name) {
        return tryOpen(std::make_unique<AlsaSink>(AlsaSinkConfig{.device = name.empty() ? "default" : name}));
    };
    switch (device.kind) {
    case SoundDevice::Kind::Pulse: return tryOpen(std::make_unique<PulseSink>(PulseSinkConfig{.sink = device.name}));
    case SoundDevice::Kind::Alsa: return alsa(device.name);
    case SoundDevice::Kind::Automatic: break;
    }
    // The sound server first: it keeps seconds of audio and rewrites what
    // it has not played, which the ALSA route to it cannot.
    if (auto sink = tryOpen(std::make_unique<PulseSink>())) return sink;
    // Saved because the ALSA attempt replaces the message; if both fail, the caller gets both
    // reasons.
    std::string serverError = error.message;
    if (auto sink = alsa("default")) return sink;
    error.message = serverError + "; " + error.message;
    return nullptr;
}

} // namespace talv
