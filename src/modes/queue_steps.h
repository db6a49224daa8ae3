#pragma once
#include <cstdint>

#include "state/queue_state.h"

namespace talv {

// What a key does in the queue menu.
enum class QueueKeyAction {
    Nothing,         // a key the menu has no use for, or shuffling two entries or fewer
    CloseMenu,       // Enter, space, Esc or M
    StepBack,        // < or ,: the tail becomes the head
    StepForward,     // > or .: the head goes to the tail
    DeleteEntries,   // D: every entry of a track asked for
    FillAscending,   // F: every track of the disc, 1 first
    FillDescending,  // R: every track of the disc, the last first
    Shuffle,         // S: the entries in a random order
    Clear,           // C: one empty entry, queue mode off
    ToggleMode,      // T: queue mode on or off
    InsertEntry,     // I, or a digit that is the track number's first
};

// The key code as the keyboard normalised it (letters upper case).
QueueKeyAction queueKeyAction(int16_t keyCode, const QueueState& queue);

// What the next play in queue mode plays: the head's track alone, after
// which the queue turns; or, from an empty queue, the whole disc once with
// queue mode off.
struct QueuePlay {
    int16_t first = 0;
    int16_t last = 0;
    bool queueModeOff = false;
    bool queueTurns = false;
};

QueuePlay nextQueuePlay(const QueueState& queue, int16_t highestTrack);

// The queue's entries after one step of the menu; the mode is left as it is.
// A step forward sends the head to the tail, a step back the tail to the head.
QueueState steppedQueue(QueueState queue, int direction);
// The track plays next and the old head goes to the tail; a track into an
// empty queue takes the empty head. A full queue takes nothing.
QueueState queueWithEntry(QueueState queue, int16_t track);
// Every entry of the track gone; a queue left with none is one empty entry.
QueueState queueWithout(QueueState queue, int16_t track);
// Every track 1 to the highest (at most the queue's capacity), descending
// for the reverse fill; one empty entry for a disc without tracks.
QueueState filledQueue(QueueState queue, int16_t highestTrack, bool descending);
// The tracks from the last down to 1, for shuffle play to put in its order.
QueueState queueDownFrom(QueueState queue, int16_t last);
// One entry, 0: the queue as a new disc leaves it.
QueueState emptiedQueue(QueueState queue);

} // namespace talv
