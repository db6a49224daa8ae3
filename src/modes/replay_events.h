#pragma once

namespace talv {

// What section replay reports for the screen, the drive and the disc
// loading to act on. Each does nothing until the player wires it.
class ReplayEvents {
public:
    virtual ~ReplayEvents() = default;

    // Play-sleep is not offered (any more): its line goes from the message
    // line.
    virtual void playSleepWithdrawn() {}
    // Play-sleep begins: the drive stops until the section plays.
    virtual void sleepStarting() {}
    // The play-sleep's wait is over: a disc changed meanwhile is noticed.
    virtual void sleepOver() {}
};

}  // namespace talv
