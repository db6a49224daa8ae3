#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "device/mscdex.h"

namespace talv {

// An input channel and its volume for one output of the drive.
struct ChannelPair {
    int16_t input = 0;
    int16_t volume = 0;
};

// Where a play or seek starts, as header bytes 14-16 carry it: frame,
// second and minute in Red Book mode; the sector number, low byte first, in
// HSG mode.
struct PlayStart {
    int16_t low = 0;
    int16_t middle = 0;
    int16_t high = 0;
};

// Every request that makes the drive do something: play, seek, stop,
// resume, channels, reset, eject, close, lock and unlock.
class DriveCommands {
public:
    DriveCommands(Mscdex& mscdex, DeviceEvents& events) : mscdex_(mscdex), events_(events) {}

    // The routing and volume of each output, as last sent.
    std::array<ChannelPair, 4> channelSetting{};
    // The drive has not taken the setting yet: it was reset since, or the
    // drive was not ready when it was sent.
    bool channelSettingOwed = false;

    // A play or a seek over `sectors` sectors; a range of less than one
    // sector sends nothing and gives no result.
    std::optional<RequestResult> sendPlayRequest(protocol::Command command, PlayStart start, int32_t sectors);
    RequestResult stopAudio();
    RequestResult resumeAudio();
    RequestResult setAudioChannels();
    // Every output its own input at the configured volume; the right one
    // at the right volume.
    void resetChannels(int16_t leftVolume, int16_t rightVolume);
    // Stops, then resets the drive.
    RequestResult resetDrive();
    RequestResult requestEject();
    RequestResult closeTray();
    RequestResult lockDoor();
    RequestResult unlockDoor();

private:
    // Stop and resume: the play form with every address byte 0.
    RequestResult sendWithoutAddress(protocol::Command command);

    Mscdex& mscdex_;
    DeviceEvents& events_;
};

} // namespace talv
