#pragma once
#include <array>
#include <cstdint>

#include "state/drive_report.h"

namespace talv {

// A Q sub-channel report of the position from its bytes 1-10 as the drive
// sends them.
PositionReport decodePositionReport(const std::array<uint8_t, 10>& bytes);

} // namespace talv
