#include "modes/shuffle_play.h"

#include "modes/play_queue.h"
#include "playback/play_control.h"

namespace talv {

void ShufflePlay::startShufflePlay()
{
    PlayQueue& queue = the.playQueue;
    queue.toggleQueueMode();
    // A second "/" ends shuffle play.
    if (!the.state.queue.queueOn) return;
    const int16_t last = the.state.disc.lastAudioTrack;
    if (last < 1) {
        // No audio: the queue stays empty and nothing plays.
        queue.emptyQueue();
        return;
    }
    queue.holdTracksDownFrom(last);
    queue.shuffleQueue();
    the.playControl.playOrContinue();
}

} // namespace talv
