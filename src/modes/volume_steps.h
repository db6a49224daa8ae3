#pragma once
// The volume keys' steps: the louder output moves along a scale of 3-dB
// steps (each one heard), the other keeps its share of it, so the balance
// the volumes started with stays.
#include <cstdint>

namespace talv {

struct Volumes {
    int16_t left = 255;
    int16_t right = 255;
    friend bool operator==(const Volumes&, const Volumes&) = default;
};

// The volumes one step louder (DIRECTION +1) or quieter (-1) than NOW, in
// 0 to 255, with the left/right shares of BALANCE (the volumes the player
// started with; equal shares when both are 0). At the top or at silence a
// step further leaves them as they are.
Volumes stepVolumes(Volumes now, Volumes balance, int direction);

} // namespace talv
