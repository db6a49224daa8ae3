#pragma once
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/dos/machine.h"
#include "platform/terminal/text_screen.h"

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

    // Keyboard. readKey never waits for a key, but when none is pending it
    // may let a short moment pass asleep in the kernel, so that loops which
    // poll the keyboard do not burn a core.
    virtual KeyCommand readKey() = 0;
    virtual bool keyPending() = 0;
    // F1-F12 (key 1-12) deliver this one character from the next press on.
    virtual void assignFunctionKey(int key, char character) = 0;

    // Clock. idle lets a short moment pass (asleep); waits that watch the
    // clock call it between their readings.
    virtual const Clock& clock() const = 0;
    double timeOfDay() const { return clock().timeOfDay(); }
    virtual void idle() = 0;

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
