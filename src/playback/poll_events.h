#pragma once
#include <cstdint>

namespace talv {

// What the disc poll reports as a new disc comes in, for the modes and the
// screen to set themselves back and the clock to show the disc. Each does nothing until the player wires it.
class PollEvents {
public:
    virtual ~PollEvents() = default;

    // A disc is found and is read now: the repeat mode goes back to normal.
    virtual void discFound() {}
    // A new disc is coming in: the queue is emptied and its mode ends, a
    // pause is forgotten and the ruler's marker goes back to its start.
    virtual void newDiscComing() {}
    // The drive answers for the new disc: a channel setting it missed while
    // it was off reaches it now, before anything is played.
    virtual void driveAnswers() {}
    // The disc read waits for the disc to be taken out or accepted: the
    // message line asks to check it.
    virtual void discToCheck() {}
    // The disc's totals are forgotten: the clock shows the idle time.
    virtual void discTotalsCleared() {}
    // The drive gave no answer for the disc: the activity diamond goes out.
    virtual void discUnanswered() {}
    // The disc's length is read: the clock takes its minutes (at most the
    // ruler's 79) and shows the disc's totals.
    virtual void discLengthRead(int16_t /*minutes*/) {}
    // The disc's audio tracks are known: a track repeat would play them all.
    virtual void audioTracksRead() {}
    // The disc's play range is set: the ruler's marker stands green at its
    // start.
    virtual void discRangeSet() {}
};

}  // namespace talv
