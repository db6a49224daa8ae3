#pragma once
#include <cstdint>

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
    // A channel change restarts play on this drive.
    bool restartsOnChange() const;

private:
    Player& p;
};
