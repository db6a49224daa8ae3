#pragma once
#include <cstdint>
#include <string>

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

// A Q sub-channel report of the position, decoded (the device layer reads
// it from the drive's bytes): the CONTROL bits (the high four bits of its
// first byte, in place) and the ADR, the track and index, the time within
// the track and the time on the disc.
struct PositionReport {
    int16_t control = 0;
    int16_t adr = 0;
    DigitPair track;
    DigitPair index;
    MsfTime trackTime;
    MsfTime discTime;

    bool operator==(const PositionReport&) const = default;
};

// The drive's identification from its drive bytes.
struct DriveModel {
    int16_t type = 2;
    int16_t revision = 10;
    std::string name;
};

// What the drive last told of itself. Written by the device layer's
// queries (`IoctlQueries`); read by the clock, the transport, the cue and
// the slide, the repeat marks and the track titles.
struct DriveReport {
    // The last Q sub-channel report of the position, or the cue point shown
    // in its place until the drive reports again.
    PositionReport position;
    // The model its drive bytes name; the oldest one until they are read.
    DriveModel model;
};

} // namespace talv
