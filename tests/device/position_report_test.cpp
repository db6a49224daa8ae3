#include <gtest/gtest.h>

#include "device/position_report.h"

using namespace talv;

namespace {

TEST(PositionReport, BytesDecodeIntoTheirFields)
{
    struct Case {
        std::array<uint8_t, 10> bytes;
        int16_t control, adr, trackTens, trackUnits, track, index;
        MsfTime trackTime, discTime;
    } cases[] = {
        {{0x01, 0x01, 0x01, 0, 2, 74, 0, 0, 4, 74}, 0x00, 1, 0, 1, 1, 1, {0, 2, 74}, {0, 4, 74}},
        // BCD track 12, index 3; copy permitted and pre-emphasis in CONTROL.
        {{0x31, 0x12, 0x03, 3, 59, 10, 0, 45, 30, 1}, 0x30, 1, 1, 2, 12, 3, {3, 59, 10}, {45, 30, 1}},
        // A byte below 10 is its own value; the lead-out's 0xAA keeps its
        // nibbles, which draw nothing, and reads as 110.
        {{0x41, 0x09, 0x00, 0, 0, 0, 0, 79, 59, 74}, 0x40, 1, 0, 9, 9, 0, {0, 0, 0}, {79, 59, 74}},
        {{0xC1, 0xAA, 0x01, 0, 1, 0, 0, 60, 0, 0}, 0xC0, 1, 10, 10, 110, 1, {0, 1, 0}, {60, 0, 0}},
    };
    for (const Case& c : cases) {
        const PositionReport r = decodePositionReport(c.bytes);
        SCOPED_TRACE(testing::Message() << "track byte " << int(c.bytes[1]));
        EXPECT_EQ(r.control, c.control);
        EXPECT_EQ(r.adr, c.adr);
        EXPECT_EQ(r.track.tens, c.trackTens);
        EXPECT_EQ(r.track.units, c.trackUnits);
        EXPECT_EQ(r.track.value(), c.track);
        EXPECT_EQ(r.track.bcd(), c.bytes[1]);
        EXPECT_EQ(r.index.value(), c.index);
        EXPECT_EQ(r.trackTime, c.trackTime);
        EXPECT_EQ(r.discTime, c.discTime);
    }
}

} // namespace
