#pragma once
#include <cstdint>
#include <optional>

#include "device/drive_commands.h"
#include "disc/table_of_contents.h"

namespace talv {

class Player;

struct MsfRange {
    MsfTime start;
    MsfTime end;
};

// Play ranges, addresses, the position read and the clock waits.
class PlayPosition {
public:
    explicit PlayPosition(Player& player) : p(player) {}

    MsfRange playRange;
    MsfRange discRange{{0, 2, 0}, {80, 0, 0}};
    MsfRange sectionMarks;
    int16_t trackRangeFirst = 0;
    int16_t trackRangeLast = 0;
    int32_t discEndFrame = 0;
    // The end address of the last play computed. A seek computes no end of
    // its own: its length check, and in HSG mode its sector conversion,
    // work on this one as the last play left it.
    int32_t playEndAddress = 0;
    int16_t discSeconds = 0;

    void computeEndAddress();
    // The start of playRange as a play request carries it; in HSG mode the
    // start and the kept end become sectors.
    PlayStart convertAddresses(int32_t& startAddress);
    // A play or seek from playRange's start to the kept end; a range of
    // less than two frames beeps and sends nothing.
    std::optional<RequestResult> sendRange(protocol::Command command);
    void playRangeNow();
    void playTrackRange();
    void seekToRangeStart();
    void resetPlayRange();
    void readPosition();
    void waitForPlayStart();
    void waitOneSecond();
    void waitShort();

    static int32_t msfToFrames(const MsfTime& t);
    // The disc time of the last Q-channel report.
    MsfTime reportedDiscTime() const;
    // The track table row of a track number, kept inside the table.
    const TrackRow& row(int track) const;
    void showQModeMark(int adr);

private:
    Player& p;
};

} // namespace talv
