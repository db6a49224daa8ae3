#pragma once
#include <cstdint>

#include "playback/cue_events.h"
#include "state/player_state.h"

namespace talv {

class BigDigits;
class KeyPanel;
class Keys;
class PlayPosition;

// Moving through the disc with the cursor keys: left and right move the
// ruler marker a minute, down plays from that minute, up cues the drive
// there and holds it paused.
class SlideCue {
public:
    struct Collaborators {
        const PlayerState& state;
        Keys& keys;
        PlayPosition& playPosition;
        BigDigits& bigDigits;
        KeyPanel& keyPanel;
    };
    // The minute it cues the drive to it tells the clock by an event, the
    // pause it leaves or holds the drive in the transport, and its silent
    // play the channels.
    SlideCue(CueEvents& events, const Collaborators& uses)
        : events_(events), state_(uses.state), keys_(uses.keys), playPosition_(uses.playPosition),
          bigDigits_(uses.bigDigits), keyPanel_(uses.keyPanel)
    {}

    // The channel mode the silent cue play puts back afterwards.
    ChannelMode savedChannelMode = ChannelMode::Stereo;

    // Called with a cursor key (a zero and its scan code) in the key command;
    // reads the keys itself until down or an ordinary key.
    void slideCue();
    // Up: the drive moved to the chosen minute without sound, held paused.
    void slidePreview();
    // Plays from the chosen minute to the end of the disc.
    void slideRelease();

private:
    CueEvents& events_;
    const PlayerState& state_;
    Keys& keys_;
    PlayPosition& playPosition_;
    BigDigits& bigDigits_;
    KeyPanel& keyPanel_;
};

}  // namespace talv
