#pragma once
#include <cstdint>

namespace talv {

// Uniform numbers in [0, 1) from a fixed start state, so every run draws the
// same sequence.
class RandomSource {
public:
    double next()
    {
        // xorshift64*: small, fast and good enough for shuffling tracks.
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
        return double(r >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    uint64_t state_ = 0x5DEECE66DULL;
};

} // namespace talv
