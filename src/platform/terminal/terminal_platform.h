#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/audio_transport.h"
#include "platform/platform.h"
#include "platform/random_source.h"
#include "platform/terminal/terminal_colour.h"
#include "platform/terminal/terminal_keys.h"

namespace talv {

struct TerminalOptions {
    double speed = 1.0;                      // clock speed (simulations only)
    std::optional<ColourTier> colourTier;   // none: the best the terminal offers
};

// The player's machine on a Linux terminal: the screen drawn with ncursesw,
// the keyboard read from it, the bell as speaker, the process environment,
// a steady clock and the DOS machine with its redirector.
//
// The player sleeps in waitForKey and sleepUntil, in the kernel, until a key
// comes or its deadline; the screen is drawn before each sleep and at each
// blink phase while blinking cells show. readKey and keyPending take what
// was typed without waiting (and draw what changed); a long run of empty
// ones without a wait gets a short sleep, so a loop never spins.
// A terminal below 80x25 holds the player on a message until it is large
// enough again; Q or Esc there, and SIGINT, SIGTERM or SIGHUP at any time,
// end the program by throwing ProgramEnd from the keyboard calls.
class TerminalPlatform : public Platform {
public:
    explicit TerminalPlatform(const TerminalOptions& options = {});
    ~TerminalPlatform() override;

    // Takes the terminal over; until then the keyboard is silent and the
    // screen unseen. Throws std::runtime_error when there is no usable
    // terminal.
    void startTerminal();
    // Gives the terminal back (also done on destruction).
    void stopTerminal();
    std::optional<ColourTier> colourTier() const;
    // Beeps and tones go to these sound outputs, mixed with the disc there:
    // to the one playing, else the first. Without any they ring the bell.
    // The outputs must outlive their use here.
    void setSoundOutputs(std::vector<AudioTransport*> outputs) { soundOutputs_ = std::move(outputs); }

    KeyCommand readKey() override;
    KeyCommand peekKey() override;
    bool keyPending() override;
    void assignFunctionKey(int key, char character) override { functionKeys_.assign(key, character); }
    void pushKey(const KeyCommand& key) override;

    const Clock& clock() const override { return clock_; }
    void waitForKey(double deadline) override;
    void sleepUntil(double deadline) override;
    void addWakeSource(WakeSource& source) override;
    void removeWakeSource(WakeSource& source) override;

    void beep() override;
    void playTone(int hertz, int ticks) override;

    std::optional<std::string> environment(const std::string& name) override;
    double random() override { return random_.next(); }

    TextScreen& screen() override { return screen_; }
    Machine& machine() override { return machine_; }

private:
    struct Terminal;

    // Draws, then sleeps until the deadline (or a key, when untilKey);
    // holds while the terminal is too small. Throws ProgramEnd when the
    // program is to end.
    void wait(double deadline, bool untilKey);
    // Sleeps up to `ms` on the wake sources and the keyboard's input (when
    // `withInput`), and serves the sources that are ready or due; true when
    // one was served.
    bool sleepOnSources(int ms, bool withInput, bool untilKey);
    void present();
    // Takes what was typed, without waiting.
    void takeTypedKeys();
    bool keyQueued();
    void countEmptyPoll();
    void holdWhileTooSmall();
    void endIfSignalled() const;
    bool blinkOff() const;
    int millisecondsToBlinkPhase() const;
    std::deque<KeyCommand>* keys();
    AudioTransport* toneOutput() const;

    TerminalOptions options_;
    SteadyClock clock_;
    TextScreen screen_;
    Machine machine_{clock_};
    RandomSource random_;
    FunctionKeys functionKeys_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    int emptyPolls_ = 0;
    std::unique_ptr<Terminal> terminal_;
    std::vector<AudioTransport*> soundOutputs_;
    std::vector<WakeSource*> wakeSources_;
    bool inputHungUp_ = false;  // the terminal's input only reports its end: not waited on
};

} // namespace talv
