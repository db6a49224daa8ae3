#pragma once
#include <cstdint>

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
