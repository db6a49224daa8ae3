#include "modes/play_queue.h"

namespace talv {

// Not built yet: the queue menu, its mode and its play.
void PlayQueue::openQueueMenu() {}
void PlayQueue::toggleQueueMode() {}
void PlayQueue::nextQueueTrack() {}

void PlayQueue::clearQueue()
{
    queueLength = 1;
    queueTracks[0] = 0;
}

} // namespace talv
