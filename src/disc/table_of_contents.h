#pragma once
#include <array>
#include <cstdint>

class Player;

struct MsfTime {
    int16_t minute = 0;
    int16_t second = 0;
    int16_t frame = 0;
    bool operator==(const MsfTime&) const = default;
};

struct TrackRow {
    MsfTime start;
    int16_t control = 0;
    int16_t lengthSeconds = 0;
    int16_t scaledLength = 0;
};

// The table of contents and the track table.
class TableOfContents {
public:
    explicit TableOfContents(Player& player) : p(player) {}

    std::array<TrackRow, 101> trackTable{};
    int16_t lowestTrack = 0;
    int16_t highestTrack = 0;
    MsfTime leadOut;
    int16_t discHasAudio = 0;
    int16_t discHasData = 0;
    int16_t firstAudioTrack = 0;
    int16_t lastAudioTrack = 0;
    int16_t firstDataTrack = 0;
    int16_t lastDataTrack = 0;
    int16_t audioStopIssued = 0;
    int16_t attemptCounter = 0;

    void readDiscInfo();
    void readTrackInfo(int track);
    void buildTrackTable();
    void showActivityDiamond();
    void hideActivityDiamond();

private:
    Player& p;
};
