#pragma once
#include <array>
#include <cstdint>

class Player;

// The four questions the player asks a drive: position, status, media
// change and the drive's own bytes; plus the capability decode.
class IoctlQueries {
public:
    explicit IoctlQueries(Player& player) : p(player) {}

    // Bytes 1-10 of the last Q sub-channel report; index 0 is unused.
    std::array<int16_t, 11> qChannel{};
    int16_t qReadFailed = 0;

    int16_t deviceStatusLow = 0;
    int16_t deviceStatusHigh = 0;
    int16_t doorOpen = 0;
    int16_t noDisc = 0;

    int16_t audioSupported = 0;
    int16_t channelControlSupported = 1;
    int16_t redBookSupported = 0;
    int16_t doorClosed = 0;

    int16_t mediaChanged = 0;
    // Drive bytes 1-52; index 0 is unused.
    std::array<int16_t, 53> driveBytes{};

    void readQChannel();
    void readDeviceStatus();
    void readMediaChanged();
    void readDriveBytes();
    void decodeDeviceStatus();
    void toggleAddressingMode();

private:
    Player& p;
};
