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

    // Brings a disc in when the drive has one that is not read yet: the tray,
    // the old disc forgotten, the disc's table read and its range taken.
    void pollDisc();
    // Dots on the message line at the minute of every track start, in the
    // colour of its CONTROL nibble; with numbers for the ~ key.
    void drawTrackDots(bool withNumbers);
    void captureSectionStart();

private:
    // The drive picture with its tray in; false while a disc waits to be
    // taken out or accepted, with the tray line blinked.
    bool showTrayIn();
    // Everything of the disc before: the modes, the range, the section
    // start, the display and the totals.
    void forgetLastDisc();
    // The disc's first and last track and its lead-out; false when the drive
    // does not answer, the disc is to be checked, or it has no tracks.
    bool readDiscInfo();
    // The disc's length, and the track table; false for a table whose tracks
    // cannot be read, when the disc is rejected.
    bool readTrackTable();
    // The track and disc ranges of the new disc, and a play the read
    // interrupted resumed.
    void takeDiscRange();

    PollEvents& events_;
    Collaborators the;
};

}  // namespace talv
