#pragma once
#include "playback/cue_events.h"
#include "state/player_state.h"
#include <cstdint>

namespace talv {

class BigDigits;
class KeyPanel;
class Keys;
class PlayPosition;

// Cue to a track start and the walk through the tracks.
class CueAndWalk {
public:
    struct Collaborators {
        const PlayerState& state;
        Keys& keys;
        PlayPosition& playPosition;
        BigDigits& bigDigits;
        KeyPanel& keyPanel;
    };
    // The cue point it holds the drive at it tells the clock by an event,
    // the pause it leaves or holds the drive in the transport, and the begin
    // mark it moves and the panel it takes away the repeat modes.
    CueAndWalk(CueEvents& events, const Collaborators& uses)
        : events_(events), state_(uses.state), keys_(uses.keys), playPosition_(uses.playPosition),
          bigDigits_(uses.bigDigits), keyPanel_(uses.keyPanel)
    {}

    // The track the walk is sampling, from 1.
    int16_t walkTrack = 0;
    // A sample ends once the drive reports a track second above this.
    int16_t walkSeconds = 17;

    // C: the drive sent to the start of the track now playing and held
    // paused there; when paused already, the pause is released.
    void cueTrackStart();
    // W: each track in turn for a few seconds, until a key.
    void walkTracks();
    // Follows one sample until a key or its seconds are up; false when the
    // drive stopped playing first (a short last track, the door opened).
    bool walkSample();

private:
    CueEvents& events_;
    const PlayerState& state_;
    Keys& keys_;
    PlayPosition& playPosition_;
    BigDigits& bigDigits_;
    KeyPanel& keyPanel_;
};

}  // namespace talv
