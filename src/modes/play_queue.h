#pragma once
#include <cstdint>

class Player;

// The play queue.
class PlayQueue {
public:
    explicit PlayQueue(Player& player) : p(player) {}

    int16_t queueOn = 0;

    void openQueueMenu();
    void toggleQueueMode();
    void nextQueueTrack();

private:
    Player& p;
};
