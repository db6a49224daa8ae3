#pragma once
#include "platform/audio/channel_mixer.h"
#include "platform/dos/drive_interface.h"

namespace talv {

// The channel settings a drive was given, as its audio transport mixes them.
inline ChannelControl transportChannels(const ChannelSettings& settings)
{
    ChannelControl control;
    for (size_t i = 0; i < settings.size(); ++i) {
        control.input[i] = settings[i].input;
        control.volume[i] = settings[i].volume;
    }
    return control;
}

} // namespace talv
