#pragma once
#include <cstdint>

namespace talv {

class Keys;

// Moving through the disc with the cursor keys.
class SlideCue {
public:
    explicit SlideCue(Keys& keys) : keys_(keys) {}

    // The channel mode a slide-cue seek puts back afterwards; the seek
    // saves it first.
    int16_t savedChannelMode = 0;

    void slideCue();

private:
    Keys& keys_;
};

} // namespace talv
