#pragma once
#include <array>
#include <cstdint>

namespace talv {

class Player;

// The play queue.
class PlayQueue {
public:
    explicit PlayQueue(Player& player) : p(player) {}

    int16_t queueOn = 0;

    // The queue after a new disc: one empty entry.
    int16_t queueLength = 1;
    std::array<int16_t, 100> queueTracks{};

    void clearQueue();
    void openQueueMenu();
    void toggleQueueMode();
    void nextQueueTrack();

private:
    Player& p;
};

} // namespace talv
