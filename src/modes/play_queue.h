#pragma once
#include <array>
#include <cstdint>

namespace talv {

// The play queue.
class PlayQueue {
public:
    bool queueOn = false;

    // The queue after a new disc: one empty entry.
    int16_t queueLength = 1;
    std::array<int16_t, 100> queueTracks{};

    void clearQueue();
    void openQueueMenu();
    void toggleQueueMode();
    void nextQueueTrack();
};

} // namespace talv
