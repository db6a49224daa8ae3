#pragma once
#include <cstdint>

namespace talv {

// How the first two outputs are fed. Mute silences both and keeps their
// inputs; the L key never steps to it.
enum class ChannelMode : int16_t {
    Stereo = 0,
    LeftOnly = 1,
    RightOnly = 2,
    Mute = 3,
    LeftOnBoth = 4,
    RightOnBoth = 5,
    Swapped = 6,
};

// The audio channels. Written by the audio channels; read by the slide,
// which keeps the mode to put back.
struct ChannelState {
    ChannelMode channelMode = ChannelMode::Stereo;
};

} // namespace talv
