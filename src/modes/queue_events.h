#pragma once

namespace talv {

// What the queue reports for the transport to act on. Each does nothing
// until the player wires it.
class QueueEvents {
public:
    virtual ~QueueEvents() = default;

    // Queue mode was turned off: a pause the queue held is left.
    virtual void queueModeLeft() {}
    // The queue menu opened while the transport was paused: the pause is
    // released before the menu holds the player.
    virtual void menuOpenedInPause() {}
};

} // namespace talv
