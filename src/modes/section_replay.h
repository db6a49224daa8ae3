#pragma once
#include <cstdint>

#include "modes/repeat_modes.h"
#include "modes/replay_events.h"
#include "state/player_state.h"

namespace talv {

class Display;
class PlayPosition;

// Section replay ("|") and play-sleep ("="): the section again at once, or
// after three beeps while the player does nothing else.
class SectionReplay {
public:
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        PlayPosition& playPosition;
    };
    SectionReplay(ReplayEvents& events, const Collaborators& uses) : events_(events), the(uses) {}

    static constexpr int BEEP_HERTZ = 5000;
    static constexpr int BEEP_TICKS = 1;
    static constexpr int32_t MINIMUM_SLEEP_SECONDS = 2;

    // Play-sleep is offered: only in section repeat with the time panel.
    bool playSleepAvailable = false;

    // The time panel gone: play-sleep is offered no more.
    void withdrawPlaySleep() { playSleepAvailable = false; }

    // The section again, in the repeat mode given: at once, or after
    // play-sleep in section repeat. True when it played at once, which
    // starts the section's count of passes afresh.
    bool replaySection(RepeatMode mode);
    void togglePlaySleep(RepeatMode mode);
    // The sleep for a play of this many frames: seconds rounded to the
    // nearest (ties to even), at least the minimum.
    static int32_t shownSleepSeconds(int32_t playLength);

private:
    void playSleep(RepeatMode mode);

    ReplayEvents& events_;
    Collaborators the;
};

}  // namespace talv
