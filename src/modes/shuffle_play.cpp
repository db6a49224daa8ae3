#include "modes/shuffle_play.h"

#include "modes/play_queue.h"

namespace talv {

bool ShufflePlay::startShufflePlay()
{
    PlayQueue& queue = the.playQueue;
    queue.toggleQueueMode();
    // A second "/" ends shuffle play.
    if (!the.state.queue.queueOn) return false;
    const int16_t last = the.state.disc.lastAudioTrack;
    if (last < 1) {
        // No audio: the queue stays empty and nothing plays.
        queue.emptyQueue();
        return false;
    }
    queue.holdTracksDownFrom(last);
    queue.shuffleQueue();
    return true;
}

} // namespace talv
