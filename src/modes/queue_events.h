#pragma once

namespace talv {

// What the queue reports for the transport and the screen to act on. Each does nothing
// until the player wires it.
class QueueEvents {
public:
    virtual ~QueueEvents() = default;

    // Queue mode was turned off: a pause the queue held is left.
    virtual void queueModeLeft() {}
    // Queue mode was turned on: the repeat mode goes back to normal.
    virtual void queueModeEntered() {}
    // The queue menu opened while the transport was paused: the pause is
    // released before the menu holds the player.
    virtual void menuOpenedInPause() {}
    // The queue's label is to be drawn on row 2, the section bar's row too:
    // the message line is cleared first, and a repeat panel gives way.
    virtual void queueLabelComing() {}
};

}  // namespace talv
