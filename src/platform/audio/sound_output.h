#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_sink.h"

namespace talv {

// Which output a device name asks for:
//   (nothing)      the sound server if one answers, else ALSA "default"
//   pulse          the sound server (PulseAudio or PipeWire), its default sink
//   pulse:SINK     the sound server, that sink
//   alsa:NAME      the ALSA device NAME
//   NAME           the ALSA device NAME ("default", "hw:0", "plughw:1,0"...)
struct SoundDevice {
    enum class Kind { Automatic, Pulse, Alsa };
    Kind kind = Kind::Automatic;
    std::string name;  // the sink or the ALSA device; empty: the default

    static SoundDevice parse(const std::string& written);
    // As the user would write it, for messages.
    std::string describe() const;
};

// An open output for `device`, or nothing with the reason in `error`.
std::unique_ptr<AudioSink> openSoundOutput(const SoundDevice& device, AudioStatus& error);

} // namespace talv
