/*
 * Packs a channel routing into one 64-bit word and back, and applies such a routing to interleaved
 * stereo samples in place.
 */
#include "platform/audio/channel_mixer.h"

namespace talv {

uint64_t ChannelControl::pack() const
{
    uint64_t w = 0;
    // Output k owns the 16 bits from 16 * k, input in the low byte: input 1 at volume 255 gives
    // 0xFF01.
    for (int k = 0; k < 4; ++k) w |= uint64_t(input[k]) << (16 * k) | uint64_t(volume[k]) << (16 * k + 8);
    return w;
}

ChannelControl ChannelControl::unpack(uint64_t w)
{
    ChannelControl c;
    for (int k = 0; k < 4; ++k) {
        c.input[k] = uint8_t(w >> (16 * k));
        c.volume[k] = uint8_t(w >> (16 * k + 8));
    }
    return c;
}

namespace {

int16_t routed(const int16_t* frame, uint8_t input, uint8_t volume)
{
    if (input > 1 || volume == 0) return 0;
    int32_t s = frame[input];
    if (volume == 255) return int16_t(s);
    return int16_t(s * volume / 255);  // towards zero, the same for both signs
}

}  // namespace

void applyChannelControl(const ChannelControl& c, int16_t* samples, size_t frames)
{
    if (c.input[0] == 0 && c.input[1] == 1 && c.volume[0] == 255 && c.volume[1] == 255) return;
    for (size_t i = 0; i < frames; ++i) {
        int16_t* f = samples + 2 * i;
        // Both results are taken before either is stored, or swapped channels would read a left
        // sample already overwritten.
        int16_t left = routed(f, c.input[0], c.volume[0]);
        int16_t right = routed(f, c.input[1], c.volume[1]);
        f[0] = left;
        f[1] = right;
    }
}

} // namespace talv
