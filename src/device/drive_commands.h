#pragma once
#include <array>
#include <cstdint>

class Player;

// An input channel and its volume for one output of the drive.
struct ChannelPair {
    int16_t input = 0;
    int16_t volume = 0;
};

// Every request that makes the drive do something: play, seek, stop,
// resume, channels, reset, eject, close, lock and unlock.
class DriveCommands {
public:
    explicit DriveCommands(Player& player) : p(player) {}

    int32_t playStartAddress = 0;
    int32_t playEndAddress = 0;
    int16_t playStartFrame = 0;
    int16_t playStartSecond = 0;
    int16_t playStartMinute = 0;
    int32_t playLength = 0;

    std::array<ChannelPair, 4> channelSetting{};

    void sendPlayRequest();
    void stopAudio();
    void resumeAudio();
    void setAudioChannels();
    void resetChannels();
    void applyChannelMode();
    void resetDrive();
    void requestEject();
    void closeTray();
    void lockDoor();
    void unlockDoor();
    void drawLockIndicator();

private:
    void sendDoorLock(int lock, int colour);
    Player& p;
};
