#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "state/msf_time.h"

namespace talv {


// A two-digit number as its two digits. From a BCD byte, one that is no
// BCD keeps its nibbles: a digit above 9 draws nothing.
struct DigitPair {
    int16_t tens = 0;
    int16_t units = 0;

    static DigitPair fromBcd(int16_t bcd) { return {int16_t((bcd >> 4) & 0x0F), int16_t(bcd & 0x0F)}; }
    // Its decimal value: a BCD byte below 10 is its own value, a larger one
    // tens * 10 + units.
    int16_t value() const { return int16_t(tens * 10 + units); }
    // The BCD byte of two digits of 0-15.
    int16_t bcd() const { return int16_t(tens << 4 | units); }
    bool operator==(const DigitPair&) const = default;
};

// A Q sub-channel report of the position, decoded: the CONTROL bits (the
// high four bits of its first byte, in place) and the ADR, the track and
// index, the time within the track and the time on the disc.
struct PositionReport {
    int16_t control = 0;
    int16_t adr = 0;
    DigitPair track;
    DigitPair index;
    MsfTime trackTime;
    MsfTime discTime;

    // From the report's bytes 1-10 as the drive sends them.
    static PositionReport decode(const std::array<uint8_t, 10>& bytes);
    bool operator==(const PositionReport&) const = default;
};

} // namespace talv
