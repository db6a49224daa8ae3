#pragma once
#include <cmath>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/dos/machine.h"
#include "platform/dos/text_screen.h"
#include "platform/wake_source.h"

namespace talv {

// One key as read without waiting: empty, one character, or character 0
// followed by the PC scan code of an extended key.
using KeyCommand = std::string;

// Everything the player needs from the machine. The player code reaches the
// keyboard, the clock, the speaker, the environment, the screen and the
// CD-ROM redirector only through this seam.
class Platform {
public:
    virtual ~Platform() = default;

    // Keyboard. readKey, peekKey and keyPending never wait.
    virtual KeyCommand readKey() = 0;
    // The key readKey would return next, left pending; empty when none.
    virtual KeyCommand peekKey() = 0;
    virtual bool keyPending() = 0;
    // F1-F12 (key 1-12) deliver this one character from the next press on.
    virtual void assignFunctionKey(int key, char character) = 0;
    // A key that comes from elsewhere than the keyboard (the desktop's media
    // keys), read after those typed before it as if it had been typed, and
    // ending a wait for a key. Dropped where there is no keyboard.
    virtual void pushKey(const KeyCommand&) {}

    // Clock.
    virtual const Clock& clock() const = 0;
    double timeOfDay() const { return clock().timeOfDay(); }
    // Sleeps in the kernel until a key is pending or the clock reaches
    // `deadline` (on clock().now(); FOREVER for no deadline), and returns at
    // once if either already holds. The screen is brought up to date first
    // and kept so meanwhile. Every loop of the player that waits for
    // something states when that something is due, and waits here.
    virtual void waitForKey(double deadline) = 0;
    // Sleeps until the clock reaches `deadline`; keys typed meanwhile stay
    // pending.
    virtual void sleepUntil(double deadline) = 0;
    // Both waits also sleep on the descriptors of these sources and serve
    // each one that is ready or due; waitForKey then returns, so that the
    // caller draws what serving it changed, while sleepUntil sleeps on to
    // its deadline. A source stays until removed, and must outlive its
    // place here. A platform without descriptors to wait on ignores them.
    virtual void addWakeSource(WakeSource& source) { (void)source; }
    virtual void removeWakeSource(WakeSource& source) { (void)source; }
    static constexpr double FOREVER = 1e300;
    // Sleeps until the time of day has moved on `seconds` (a wait that
    // passes midnight ends there); keys typed meanwhile stay pending.
    void holdSeconds(double seconds)
    {
        const double start = timeOfDay();
        const double deadline = timeOfDayDeadline(seconds);
        while (std::fabs(timeOfDay() - start) < seconds) sleepUntil(deadline);
    }
    // The deadline of a wait that compares times of day: `seconds` from
    // now, or midnight if that comes first (the difference jumps there,
    // which ends such a wait), and a hair later, so that the rounding of the
    // two clocks cannot leave it short.
    double timeOfDayDeadline(double seconds) const
    {
        constexpr double DAY = 86400, PAST_ROUNDING = 1e-6;
        const double toMidnight = DAY - timeOfDay();
        return clock().now() + (seconds < toMidnight ? seconds : toMidnight) + PAST_ROUNDING;
    }

    // Speaker.
    virtual void beep() = 0;
    virtual void playTone(int hertz, int ticks) = 0;

    // Environment and the random generator (same sequence on every run).
    virtual std::optional<std::string> environment(const std::string& name) = 0;
    virtual double random() = 0;

    virtual TextScreen& screen() = 0;
    // DOS memory and the CD-ROM redirector with its drivers.
    virtual Machine& machine() = 0;
    DosMemory& memory() { return machine().memory(); }
    Redirector& redirector() { return machine().redirector(); }
};

// Thrown to leave the player from deep inside a handler when the program
// ends; Player::run catches it.
struct ProgramEnd {
    int status = 0;
};

} // namespace talv
