#pragma once
#include <cstdint>

#include "modes/audio_channels.h"

namespace talv {

class Keys;

// Moving through the disc with the cursor keys.
class SlideCue {
public:
    explicit SlideCue(Keys& keys) : keys_(keys) {}

    // The channel mode a slide-cue seek puts back afterwards; the seek
    // saves it first.
    ChannelMode savedChannelMode = ChannelMode::Stereo;

    void slideCue();

private:
    Keys& keys_;
};

} // namespace talv
