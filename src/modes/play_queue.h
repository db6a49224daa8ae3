#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "state/player_state.h"

namespace talv {

struct Colours;
class Display;
class KeyPanel;
class Keys;
class MessageLine;
class PlayControl;
class PlayPosition;
class RepeatModes;
class TableOfContents;
class TrackEntry;

// The play queue: track numbers played one at a time in list order, round
// and round, edited in its own menu.
class PlayQueue {
public:
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        Colours& colours;
        Keys& keys;
        MessageLine& messageLine;
        TableOfContents& tableOfContents;
        PlayPosition& playPosition;
        KeyPanel& keyPanel;
        RepeatModes& repeatModes;
        PlayControl& playControl;
        TrackEntry& trackEntry;
        Platform& platform;
    };
    explicit PlayQueue(const Collaborators& uses) : the(uses) {}

    // Positions 1 to 100; 1 is the head, the next track to play.
    static constexpr int16_t QUEUE_POSITIONS = 100;
    // The most entries the queue holds.
    static constexpr int16_t QUEUE_CAPACITY = 99;

    bool queueOn = false;

    // The queue after a new disc: one empty entry (a 0 at the head).
    int16_t queueLength = 1;
    // Index 0 is position 1.
    std::array<int16_t, QUEUE_POSITIONS> queueTracks{};

    // The head, position 1.
    int16_t head() const { return queueTracks[0]; }
    // The entry at a position 1..queueLength.
    int16_t& at(int position) { return queueTracks[std::size_t(position - 1)]; }

    // The queue mode off with nothing shown: a new disc.
    void dropQueueMode() { queueOn = false; }
    // Shuffle play fills the whole queue.
    void setQueueLength(int16_t length) { queueLength = length; }

    // Puts what the queue holds in a random order.
    void shuffleQueue();

    void openQueueMenu();
    void toggleQueueMode();
    // Sets the track range to the next track to play, and turns the queue.
    void nextQueueTrack();

    // The menu's actions.
    void stepQueue(int direction);
    void insertEntry();
    void deleteEntries();
    void fillAscending();
    void fillDescending();
    // Empty, and queue mode off.
    void clearQueue();

    void showQueueLabel();
    void showQueueHead();

    // One entry, 0: the queue as a new disc leaves it.
    void emptyQueue();

private:
    void handleMenuKey();
    // The track number asked for on the prompt row; 0 for none.
    int askTrackNumber(const char* prompt);

    Collaborators the;
};

} // namespace talv
