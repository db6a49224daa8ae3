#pragma once
#include <cstdint>

namespace talv {

// What the clock shows that the ruler and the track scale follow: the
// clock writes it, the key panel draws from it.
struct ClockShown {
    bool trackTime = true;      // time modes 0 and 1
    bool scaleOn = true;        // the track scale follows the position in track time
    int16_t rulerMinute = 0;
    int16_t scalePosition = 0;  // 0-75
    int16_t discMinutes = 0;    // lead-out minute, at most 79
};

} // namespace talv
