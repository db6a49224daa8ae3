#pragma once
#include <cstdint>

#include "state/player_state.h"

namespace talv {

class PlayQueue;

// Shuffle play: the queue filled with every track, put in a random order
// and played round.
class ShufflePlay {
public:
    struct Collaborators {
        const PlayerState& state;
        PlayQueue& playQueue;
    };
    explicit ShufflePlay(const Collaborators& uses) : the(uses) {}

    // "/": queue mode on with every track shuffled, or off again. True when
    // the shuffled queue is to play now; the caller starts it.
    bool startShufflePlay();

private:
    Collaborators the;
};

} // namespace talv
