#pragma once
// Red Book time, HSG sectors, BCD and the CONTROL byte's data tests: the
// arithmetic drivers and the player share. A frame is 1/75 s; absolute frame
// 150 (00:02:00) is HSG sector 0.
#include <cstdint>

#include "platform/dos/request_protocol.h"

namespace talv {

constexpr uint32_t FRAMES_PER_SECOND = 75;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t FRAMES_PER_MINUTE = FRAMES_PER_SECOND * SECONDS_PER_MINUTE;
constexpr uint32_t HSG_OFFSET = 150;
// Bytes of a sector as a data read returns it (cooked) and as it lies on
// the disc (raw, also one frame of audio).
constexpr uint16_t COOKED_SECTOR_BYTES = 2048;
constexpr uint16_t RAW_SECTOR_BYTES = 2352;

// A Red Book time split into its bytes, as drives send it.
struct MsfParts {
    uint8_t minute = 0, second = 0, frame = 0;
    friend bool operator==(const MsfParts&, const MsfParts&) = default;
};

constexpr uint32_t msfFrames(uint32_t minute, uint32_t second, uint32_t frame)
{
    return (minute * SECONDS_PER_MINUTE + second) * FRAMES_PER_SECOND + frame;
}
constexpr uint32_t msfFrames(MsfParts t) { return msfFrames(t.minute, t.second, t.frame); }

constexpr MsfParts msfParts(uint32_t frames)
{
    return MsfParts{uint8_t(frames / FRAMES_PER_MINUTE), uint8_t(frames / FRAMES_PER_SECOND % SECONDS_PER_MINUTE),
                    uint8_t(frames % FRAMES_PER_SECOND)};
}

// HSG sector of an absolute frame and back. Frames before 00:02:00 have no
// sector; callers clamp where they need one.
constexpr int32_t hsgSector(uint32_t frame) { return int32_t(frame) - int32_t(HSG_OFFSET); }
constexpr uint32_t frameOfSector(uint32_t sector) { return sector + HSG_OFFSET; }

constexpr uint8_t toBcd(int value) { return uint8_t((value / 10) << 4 | value % 10); }
constexpr int fromBcd(int bcd) { return ((bcd >> 4) & 0x0F) * 10 + (bcd & 0x0F); }

// The data bit alone: what a drive refuses to play, and what the play-range
// code leaves out.
constexpr bool hasDataBit(int control) { return (control & protocol::CONTROL_DATA) != 0; }
// A data track as the track table counts it: the data bit with neither
// four-channel nor pre-emphasis set (those mark audio that sets the bit).
constexpr bool isDataTrackControl(int control)
{
    return (control & (protocol::CONTROL_FOUR_CHANNEL | protocol::CONTROL_DATA | protocol::CONTROL_PRE_EMPHASIS)) ==
           protocol::CONTROL_DATA;
}

} // namespace talv
