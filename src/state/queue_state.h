#pragma once
#include <array>
#include <cstdint>

namespace talv {

// The play queue: track numbers played one at a time in list order, round
// and round. Written by the queue; read by the transport's continuation,
// the disc loading and the main loop.
struct QueueState {
    // Positions 1 to 100; 1 is the head, the next track to play.
    static constexpr int16_t QUEUE_POSITIONS = 100;
    // The most entries the queue holds.
    static constexpr int16_t QUEUE_CAPACITY = 99;

    // Queue mode: the next play takes the head.
    bool queueOn = false;
    // The entries in use; after a new disc one empty entry (a 0 at the head).
    int16_t queueLength = 1;
    // Index 0 is position 1.
    std::array<int16_t, QUEUE_POSITIONS> queueTracks{};

    // The head, position 1.
    int16_t head() const { return queueTracks[0]; }
};

} // namespace talv
