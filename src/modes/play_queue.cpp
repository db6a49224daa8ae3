#include "modes/play_queue.h"

#include "core/player.h"

namespace talv {

void PlayQueue::openQueueMenu() {}
void PlayQueue::toggleQueueMode() {}
void PlayQueue::nextQueueTrack() {}

void PlayQueue::clearQueue()
{
    queueLength = 1;
    queueTracks[0] = 0;
}

} // namespace talv
