#pragma once
#include <cstdint>

namespace talv {

// What the main loop finds as it goes round, for the screen to show and the
// disc wait and poll to act on. Each does nothing until the player wires it.
class LoopEvents {
public:
    virtual ~LoopEvents() = default;

    // The drive is not playing, or a key's command clears the play: the
    // play symbol goes out.
    virtual void playEnded() {}
    // The drive is idle with its door open or no disc, or did not tell: the
    // player waits for a disc.
    virtual void discNotReady() {}
    // The disc in the drive is not read yet: the disc poll reads it if it
    // can.
    virtual void discUnread() {}
    // The transport is stopped: the stop symbol is lit.
    virtual void stopFound() {}
    // A key's command is to be handled (the automatic play's P too); it
    // stands in the state's key command.
    virtual void keyToHandle() {}
    // The drive plays on: the play light and the clock follow it. Returns
    // the frames the drive may play before the clock shows another second.
    virtual int32_t playFollowed() { return 0; }
};

}  // namespace talv
