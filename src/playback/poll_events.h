#pragma once

namespace talv {

// What the disc poll reports as a new disc comes in, for the modes and the
// screen to set themselves back. Each does nothing until the player wires it.
class PollEvents {
public:
    virtual ~PollEvents() = default;

    // A new disc is coming in: the queue is emptied and its mode ends, a
    // pause is forgotten and the ruler's marker goes back to its start.
    virtual void newDiscComing() {}
};

}  // namespace talv
