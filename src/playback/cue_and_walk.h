#pragma once
#include <cstdint>

namespace talv {

// Cue to a track start and the walk through the tracks.
class CueAndWalk {
public:
    void cueTrackStart();
    void walkTracks();
};

} // namespace talv
