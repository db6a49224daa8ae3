#include "platform/audio/deemphasis.h"

#include <algorithm>
#include <cmath>

namespace talv {

namespace {
// y[n] = G (x[n] - Q x[n-1]) + P y[n-1], fitted at 44.1 kHz to the analog
// curve (1 + s 15us) / (1 + s 50us): within 0.07 dB from 20 Hz to 20 kHz,
// where the plain bilinear transform is 1 dB off near the top.
constexpr double P = 0.62770674;
constexpr double Q = 0.19202812;
constexpr double G = (1 - P) / (1 - Q);
}  // namespace

void Deemphasis::apply(int16_t* samples, size_t frames)
{
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            State& s = state_[c];
            double x = samples[2 * i + c];
            double y = G * (x - Q * s.x) + P * s.y;
            s.x = x;
            s.y = y;
            samples[2 * i + c] = int16_t(std::clamp(std::lround(y), -32768L, 32767L));
        }
    }
}

} // namespace talv
