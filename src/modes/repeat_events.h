#pragma once

namespace talv {

// What the repeat modes report for the modes beside them and the message
// line to act on. Each
// does nothing until the player wires it.
class RepeatEvents {
public:
    virtual ~RepeatEvents() = default;

    // The repeat panel is gone: play-sleep is offered no more, and the
    // message line is cleared of the section bar and play-sleep's line.
    virtual void repeatPanelGone() {}
    // The section bar's row, the message line's, is to be blank: the message
    // line is cleared.
    virtual void barRowCleared() {}
    // The soft keys are back without a repeat panel: the channel indicator
    // gives F10 its channel letter back, and F9 moves the walk on again.
    virtual void softKeysFreed() {}
    // A repeat panel takes the soft keys: F9 toggles the section repeat and
    // F10 replays the section.
    virtual void softKeysTaken() {}
};

}  // namespace talv
