#pragma once
#include <cstdint>

#include "state/player_state.h"

namespace talv {

class PlayControl;
class PlayQueue;

// Shuffle play: the queue filled with every track, put in a random order
// and played round.
class ShufflePlay {
public:
    struct Collaborators {
        const PlayerState& state;
        PlayQueue& playQueue;
        PlayControl& playControl;
    };
    explicit ShufflePlay(const Collaborators& uses) : the(uses) {}

    // "/": queue mode on with every track shuffled, or off again.
    void startShufflePlay();

private:
    Collaborators the;
};

} // namespace talv
