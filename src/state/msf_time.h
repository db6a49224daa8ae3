#pragma once
#include <cstdint>

namespace talv {

// A minute, second and frame time; 75 frames a second.
struct MsfTime {
    int16_t minute = 0;
    int16_t second = 0;
    int16_t frame = 0;
    bool operator==(const MsfTime&) const = default;
};

} // namespace talv
