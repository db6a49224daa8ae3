#pragma once
#include "playback/poll_events.h"
#include "state/player_state.h"
#include <cstdint>

namespace talv {

class DiscLoading;
class Display;
class IoctlQueries;
class PlayPosition;
class TableOfContents;

// Bringing a new disc in.
class DiscPoll {
public:
    // What it works with: the drive, the disc model, what the disc's read
    // draws and the disc loading; the modes it sets back and what the clock
    // shows it tells by events.
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        IoctlQueries& ioctlQueries;
        TableOfContents& tableOfContents;
        PlayPosition& playPosition;
        DiscLoading& discLoading;
    };
    DiscPoll(PollEvents& events, const Collaborators& uses) : events_(events), the(uses) {}

    void pollDisc();
    // Dots on the message line at the minute of every track start, in the
    // colour of its CONTROL nibble; with numbers for the ~ key.
    void drawTrackDots(bool withNumbers);
    void captureSectionStart();

private:
    PollEvents& events_;
    Collaborators the;
};

}  // namespace talv
