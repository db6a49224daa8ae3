/*
 * Moves the louder output to the next step of a fixed scale, then sets both outputs to it by their
 * shares of the starting balance.
 */
#include "modes/volume_steps.h"

#include <algorithm>
#include <array>

namespace talv {

namespace {

// 255 and every 3 dB below it down to the last level above silence.
constexpr std::array<int, 15> LEVELS = {2, 3, 4, 6, 8, 11, 16, 23, 32, 45, 64, 90, 128, 181, 255};

int clampVolume(int v) { return std::clamp(v, 0, 255); }

// The comparisons are strict, so a level between two steps moves to its neighbour: 100 goes up to
// 128 or down to 90.
int nextLevel(int level, int direction)
{
    if (direction > 0) {
        for (int l : LEVELS)
            if (l > level) return l;
        return 255;
    }
    for (auto l = LEVELS.rbegin(); l != LEVELS.rend(); ++l)
        if (*l < level) return *l;
    return 0;
}

} // namespace

Volumes stepVolumes(Volumes now, Volumes balance, int direction)
{
    const int louder = std::max(clampVolume(now.left), clampVolume(now.right));
    const int level = nextLevel(louder, direction);
    // The shares come from BALANCE, not NOW, so rounding does not build up and silence does not
    // lose them.
    int shareLeft = clampVolume(balance.left), shareRight = clampVolume(balance.right);
    if (shareLeft == 0 && shareRight == 0) shareLeft = shareRight = 255;
    const int top = std::max(shareLeft, shareRight);
    // Adding top / 2 rounds to the nearest: level 181 with balance 255 and 128 gives 181 and 91.
    auto share = [&](int part) { return int16_t((level * part + top / 2) / top); };
    return {share(shareLeft), share(shareRight)};
}

} // namespace talv
