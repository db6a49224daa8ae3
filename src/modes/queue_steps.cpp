/*
 * Decides what a queue menu key does, what the queue plays next and how its entries change. The
 * functions that change a queue work on a copy and return it, so the caller must store the result.
 * Entries fill the first queueLength slots, and an empty queue is one entry of 0, not a length of
 * 0.
 */
#include "modes/queue_steps.h"

#include <algorithm>
#include <cstddef>

namespace talv {

QueueKeyAction queueKeyAction(int16_t keyCode, const QueueState& queue)
{
    using A = QueueKeyAction;
    switch (keyCode) {
    case 13:
    case 32:
    case 27:
    case 'm':
    case 'M': return A::CloseMenu;
    case '<':
    case ',': return A::StepBack;
    case '.':
    case '>': return A::StepForward;
    case 'D': return A::DeleteEntries;
    case 'R': return A::FillDescending;
    case 'F': return A::FillAscending;
    // Two entries or fewer are left as they are.
    case 'S': return queue.queueLength > 2 ? A::Shuffle : A::Nothing;
    case 'C': return A::Clear;
    case 'T': return A::ToggleMode;
    default: break;
    }
    // A digit 1-9 is the number's first digit.
    if (keyCode == 'I' || (keyCode >= '0' && keyCode <= '9')) return A::InsertEntry;
    return A::Nothing;
}

QueuePlay nextQueuePlay(const QueueState& queue, int16_t highestTrack)
{
    const int16_t track = queue.head();
    // The queue is not turned here; queueTurns tells the caller to do it. A head of 7 gives tracks
    // 7 to 7.
    if (track == 0) return {1, highestTrack, true, false};
    return {track, track, false, true};
}

QueueState steppedQueue(QueueState queue, int direction)
{
    auto first = queue.queueTracks.begin();
    auto used = first + queue.queueLength;
    // 5 3 8 becomes 3 8 5 forward and 8 5 3 back. The length must be at least 1.
    if (direction > 0)
        std::rotate(first, first + 1, used);
    else
        std::rotate(first, used - 1, used);
    return queue;
}

QueueState queueWithEntry(QueueState queue, int16_t track)
{
    if (queue.queueLength >= QueueState::QUEUE_CAPACITY) return queue;
    if (queue.head() != 0) {
        // The old head is saved behind the last entry before its slot is overwritten: 7 into 5 3 8
        // gives 7 3 8 5.
        queue.queueTracks[std::size_t(queue.queueLength)] = queue.head();
        ++queue.queueLength;
    }
    queue.queueTracks[0] = track;
    return queue;
}

QueueState queueWithout(QueueState queue, int16_t track)
{
    auto first = queue.queueTracks.begin();
    // The entries kept close up in their old order: 4 9 4 2 without 4 is 9 2, length 2.
    auto kept = std::remove(first, first + queue.queueLength, track);
    queue.queueLength = int16_t(kept - first);
    if (queue.queueLength == 0) return emptiedQueue(queue);
    return queue;
}

QueueState filledQueue(QueueState queue, int16_t highestTrack, bool descending)
{
    // Without a table of contents the queue stays empty.
    queue = emptiedQueue(queue);
    if (highestTrack < 1) return queue;
    queue.queueLength = std::min(highestTrack, QueueState::QUEUE_CAPACITY);
    for (int i = 0; i < queue.queueLength; ++i) queue.queueTracks[std::size_t(i)] = int16_t(i + 1);
    if (descending) std::reverse(queue.queueTracks.begin(), queue.queueTracks.begin() + queue.queueLength);
    return queue;
}

QueueState queueDownFrom(QueueState queue, int16_t last)
{
    // The length is not clamped here as in filledQueue: last must lie between 1 and the capacity.
    queue.queueLength = last;
    for (int i = 0; i < last; ++i) queue.queueTracks[std::size_t(i)] = int16_t(last - i);
    return queue;
}

QueueState emptiedQueue(QueueState queue)
{
    queue.queueLength = 1;
    queue.queueTracks[0] = 0;
    return queue;
}

} // namespace talv
