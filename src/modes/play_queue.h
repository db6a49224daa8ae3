#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "modes/queue_events.h"
#include "modes/queue_steps.h"
#include "platform/platform.h"
#include "state/player_state.h"

namespace talv {

class Display;
class KeyPanel;
class Keys;
class TrackEntry;

// The play queue: track numbers played one at a time in list order, round
// and round, edited in its own menu.
class PlayQueue {
public:
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        Keys& keys;
        KeyPanel& keyPanel;
        TrackEntry& trackEntry;
        Platform& platform;
    };
    // It owns the queue's state and tells the transport what it left.
    PlayQueue(QueueState& queue, QueueEvents& events, const Collaborators& uses)
        : queue_(queue), events_(events), the(uses)
    {}

    static constexpr int16_t QUEUE_POSITIONS = QueueState::QUEUE_POSITIONS;
    static constexpr int16_t QUEUE_CAPACITY = QueueState::QUEUE_CAPACITY;

    // The queue mode off with nothing shown: a new disc.
    void dropQueueMode() { queue_.queueOn = false; }
    // The queue holds the tracks from the last down to 1, for shuffle play
    // to put in its order.
    void holdTracksDownFrom(int16_t last);

    // Puts what the queue holds in a random order.
    void shuffleQueue();

    void openQueueMenu();
    void toggleQueueMode();
    // The tracks to play next (the queue's head), with the queue turned on;
    // when the queue turned, the caller makes its first track the repeat's
    // begin.
    QueuePlay nextQueueTrack();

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

    int16_t head() const { return queue_.head(); }
    // The entry at a position 1..queueLength.
    int16_t& at(int position) { return queue_.queueTracks[std::size_t(position - 1)]; }

    QueueState& queue_;
    QueueEvents& events_;
    Collaborators the;
};

}  // namespace talv
