#include "platform/terminal/terminal_platform.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_session.h"

namespace talv {

namespace {

// Longest sleeps of an empty readKey and of idle: a key wakes them at once,
// so they only bound how late a blink phase or a drawn change can be.
constexpr int READ_KEY_WAIT_MS = 20;
constexpr int IDLE_WAIT_MS = 20;
// Empty keyPending calls in a row before one of them sleeps: a loop that
// only asks whether a key is there must not spin.
constexpr int EMPTY_POLLS_BEFORE_SLEEP = 8;
// Half a blink period: the PC blinks at about 2 Hz.
constexpr auto BLINK_PHASE = std::chrono::milliseconds(250);
// While held on the size message nothing else needs a fast response.
constexpr int HOLD_WAIT_MS = 50;
// The PC's beep: 800 Hz for a quarter of a second.
constexpr double BEEP_HERTZ = 800;
constexpr double BEEP_MILLISECONDS = 250;
// The speaker's tones are timed in clock ticks.
constexpr double TICKS_PER_SECOND = 18.2;

void sleepMilliseconds(int ms)
{
    timespec t{ms / 1000, long(ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

} // namespace

struct TerminalPlatform::Terminal {
    Terminal(const FunctionKeys& functionKeys, std::optional<ColourTier> tier)
        : renderer(tier), keyboard(functionKeys)
    {
    }
    TerminalSession session;  // first made, last gone
    TerminalRenderer renderer;
    TerminalKeyboard keyboard;
};

TerminalPlatform::TerminalPlatform(const TerminalOptions& options) : options_(options), clock_(options.speed) {}

TerminalPlatform::~TerminalPlatform() { stopTerminal(); }

void TerminalPlatform::startTerminal()
{
    if (!terminal_) terminal_ = std::make_unique<Terminal>(functionKeys_, options_.colourTier);
}

void TerminalPlatform::stopTerminal()
{
    // The last picture stays on terminals without an alternate screen (the
    // Linux console): the player clears the screen as it ends.
    if (terminal_) terminal_->renderer.present(screen_, false);
    terminal_.reset();
}

std::optional<ColourTier> TerminalPlatform::colourTier() const
{
    if (!terminal_) return std::nullopt;
    return terminal_->renderer.tier();
}

std::deque<KeyCommand>* TerminalPlatform::keys() { return terminal_ ? &terminal_->keyboard.keys() : nullptr; }

bool TerminalPlatform::blinkOff() const
{
    return (std::chrono::steady_clock::now() - started_) / BLINK_PHASE % 2 == 1;
}

void TerminalPlatform::endIfSignalled() const
{
    if (int sig = TerminalSession::pendingSignal()) throw ProgramEnd{128 + sig};
}

void TerminalPlatform::service(int waitMs)
{
    endIfSignalled();
    if (!terminal_) {
        sleepMilliseconds(waitMs);
        return;
    }
    terminal_->renderer.present(screen_, blinkOff());
    if (terminal_->keyboard.pump(waitMs)) terminal_->renderer.invalidate();
    holdWhileTooSmall();
    endIfSignalled();
}

void TerminalPlatform::holdWhileTooSmall()
{
    if (!terminal_->renderer.tooSmall()) return;
    auto& queue = terminal_->keyboard.keys();
    // Keys typed before the terminal shrank were meant for the player;
    // they go, as does everything typed while the message shows.
    queue.clear();
    while (terminal_->renderer.tooSmall()) {
        terminal_->renderer.present(screen_, false);
        if (terminal_->keyboard.pump(HOLD_WAIT_MS)) terminal_->renderer.invalidate();
        endIfSignalled();
        for (const KeyCommand& k : queue)
            if (k == "q" || k == "Q" || k == "\x1b") throw ProgramEnd{0};
        queue.clear();
    }
    terminal_->renderer.present(screen_, blinkOff());
}

KeyCommand TerminalPlatform::readKey()
{
    endIfSignalled();
    emptyPolls_ = 0;
    auto* queue = keys();
    if (!queue || queue->empty()) service(READ_KEY_WAIT_MS);
    queue = keys();
    if (!queue || queue->empty()) return {};
    KeyCommand k = std::move(queue->front());
    queue->pop_front();
    return k;
}

bool TerminalPlatform::keyPending()
{
    endIfSignalled();
    auto* queue = keys();
    if (queue && queue->empty() && terminal_->keyboard.pump(0)) {
        terminal_->renderer.invalidate();
        holdWhileTooSmall();
    }
    if (queue && !queue->empty()) return true;
    if (++emptyPolls_ >= EMPTY_POLLS_BEFORE_SLEEP) {
        emptyPolls_ = 0;
        service(IDLE_WAIT_MS);
        queue = keys();
    }
    return queue && !queue->empty();
}

void TerminalPlatform::idle()
{
    emptyPolls_ = 0;
    service(IDLE_WAIT_MS);
}

AudioTransport* TerminalPlatform::toneOutput() const
{
    for (AudioTransport* t : soundOutputs_)
        if (t->playing()) return t;
    return soundOutputs_.empty() ? nullptr : soundOutputs_.front();
}

void TerminalPlatform::beep()
{
    if (AudioTransport* out = toneOutput()) out->playTone(BEEP_HERTZ, BEEP_MILLISECONDS);
    else if (terminal_) ::beep();
    else if (isatty(STDOUT_FILENO)) (void)!write(STDOUT_FILENO, "\a", 1);
}

void TerminalPlatform::playTone(int hertz, int ticks)
{
    // The bell has no pitch; the tone still lasts as long as the speaker's
    // would have, which keeps a series of tones apart.
    if (AudioTransport* out = toneOutput()) out->playTone(hertz, ticks * 1000 / TICKS_PER_SECOND);
    else beep();
    double end = clock_.now() + ticks / TICKS_PER_SECOND;
    while (clock_.now() < end) idle();
}

std::optional<std::string> TerminalPlatform::environment(const std::string& name)
{
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
}

} // namespace talv
