#pragma once

namespace talv {

// What the repeat modes report for the modes beside them to act on. Each
// does nothing until the player wires it.
class RepeatEvents {
public:
    virtual ~RepeatEvents() = default;

    // The repeat panel is gone: play-sleep is offered no more.
    virtual void repeatPanelGone() {}
    // The soft keys are back without a repeat panel: the channel indicator
    // gives F10 its channel letter back.
    virtual void channelKeyFreed() {}
};

}  // namespace talv
