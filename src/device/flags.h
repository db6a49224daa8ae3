#pragma once
#include <cstdint>

namespace talv {

// Program-wide flags hold -1 for yes and 0 for no; a few use 1 and 0, and
// some tests compare against exact values, so flags stay integers.
constexpr int16_t YES = -1;
constexpr int16_t NO = 0;

} // namespace talv
