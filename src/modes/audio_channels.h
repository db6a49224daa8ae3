#pragma once
#include <cstdint>

namespace talv {

class Player;

// The audio channel modes.
class AudioChannels {
public:
    explicit AudioChannels(Player& player) : p(player) {}

    int16_t channelMode = 0;

    void showPlaying();
    void showChannelMode();
    void cycleChannelMode();
    void toggleChannelRestart();
    // The routing of the first two outputs for the channel mode, sent.
    void applyChannelMode();
    // A channel change restarts play on this drive.
    bool restartsOnChange() const;

private:
    Player& p;
};

} // namespace talv
