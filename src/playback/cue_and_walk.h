#pragma once
#include <cstdint>

namespace talv {

class Player;

// Cue to a track start and the walk through the tracks.
class CueAndWalk {
public:
    explicit CueAndWalk(Player& player) : p(player) {}

    void cueTrackStart();
    void walkTracks();

private:
    Player& p;
};

} // namespace talv
