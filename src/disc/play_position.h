#pragma once
#include <cstdint>
#include "disc/table_of_contents.h"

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
    int16_t discSeconds = 0;

    void computeEndAddress();
    void computeStartAddress();
    void convertAddresses();
    void playRangeNow();
    void playTrackRange();
    void seekToRangeStart();
    void resetPlayRange();
    void readPosition();
    void waitForPlayStart();
    void waitOneSecond();
    void waitShort();

    static int32_t msfToFrames(const MsfTime& t);
    // The track table row of a track number, kept inside the table.
    const TrackRow& row(int track) const;
    void showQModeMark(int adr);

private:
    Player& p;
};
