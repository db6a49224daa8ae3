#pragma once
#include <cstdint>
#include "state/player_state.h"

namespace talv {

class BigDigits;
class DiscLoading;
class Display;
class DriveCommands;
class DrivePicture;
class IoctlQueries;
class KeyPanel;
class MessageLine;
class Mscdex;
class PlayPosition;
class PlayQueue;
class RepeatModes;
class TableOfContents;
class TransportState;

// Bringing a new disc in.
class DiscPoll {
public:
    // What it works with. Many, as a new disc sets every mode and most of
    // the screen back.
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        Mscdex& mscdex;
        IoctlQueries& ioctlQueries;
        DriveCommands& driveCommands;
        TableOfContents& tableOfContents;
        PlayPosition& playPosition;
        BigDigits& bigDigits;
        KeyPanel& keyPanel;
        MessageLine& messageLine;
        DrivePicture& drivePicture;
        RepeatModes& repeatModes;
        PlayQueue& playQueue;
        TransportState& transport;
        DiscLoading& discLoading;
    };
    explicit DiscPoll(const Collaborators& uses) : the(uses) {}

    void pollDisc();
    // Dots on the message line at the minute of every track start, in the
    // colour of its CONTROL nibble; with numbers for the ~ key.
    void drawTrackDots(bool withNumbers);
    void waitResetEnd();
    void captureSectionStart();

private:
    Collaborators the;
};

} // namespace talv
