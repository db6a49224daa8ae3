#pragma once
#include <cstdint>

namespace talv {

class AudioChannels;
class BigDigits;
struct Colours;
class DiscLoading;
class Display;
class DrivePicture;
class IoctlQueries;
class KeyPanel;
class Keys;
class MessageLine;
class Mscdex;
class PlayControl;
class PlayPosition;
class PlayQueue;
class RepeatModes;
class TableOfContents;

// The collaborators of the disc poll.
struct DiscPollParts {
    Display& display;
    Colours& colours;
    Keys& keys;
    Mscdex& mscdex;
    IoctlQueries& ioctlQueries;
    TableOfContents& tableOfContents;
    PlayPosition& playPosition;
    BigDigits& bigDigits;
    KeyPanel& keyPanel;
    MessageLine& messageLine;
    DrivePicture& drivePicture;
    RepeatModes& repeatModes;
    PlayQueue& playQueue;
    AudioChannels& audioChannels;
    PlayControl& playControl;
    DiscLoading& discLoading;
};

// Bringing a new disc in.
class DiscPoll {
public:
    explicit DiscPoll(const DiscPollParts& parts) : the(parts) {}

    void pollDisc();
    // Dots on the message line at the minute of every track start, in the
    // colour of its CONTROL nibble; with numbers for the ~ key.
    void drawTrackDots(bool withNumbers);
    void waitResetEnd();
    void captureSectionStart();

private:
    DiscPollParts the;
};

} // namespace talv
