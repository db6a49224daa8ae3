#include "platform/terminal/terminal_platform.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_session.h"

namespace talv {

namespace {

// A loop that only asks whether a key is there, this many times in a row
// without waiting, is one that forgot to say what it waits for: it gets the
// short sleep of a polled keyboard rather than a core.
constexpr int EMPTY_POLLS_BEFORE_SLEEP = 256;
constexpr double POLLED_SLEEP_SECONDS = 0.020;
// One sleep of the keyboard at most; a wait for ever takes several.
constexpr int LONGEST_SLEEP_MS = 3600 * 1000;
// Half a blink period: the PC blinks at about 2 Hz.
constexpr auto BLINK_PHASE = std::chrono::milliseconds(250);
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

int TerminalPlatform::millisecondsToBlinkPhase() const
{
    auto since = std::chrono::steady_clock::now() - started_;
    auto next = (since / BLINK_PHASE + 1) * BLINK_PHASE;
    return int(std::chrono::ceil<std::chrono::milliseconds>(next - since).count());
}

void TerminalPlatform::endIfSignalled() const
{
    if (int sig = TerminalSession::pendingSignal()) throw ProgramEnd{128 + sig};
}

void TerminalPlatform::present()
{
    if (terminal_) terminal_->renderer.present(screen_, blinkOff());
}

bool TerminalPlatform::keyQueued()
{
    auto* queue = keys();
    return queue && !queue->empty();
}

void TerminalPlatform::takeTypedKeys()
{
    if (!terminal_) return;
    present();
    if (terminal_->keyboard.pump(0)) terminal_->renderer.invalidate();
    holdWhileTooSmall();
}

void TerminalPlatform::wait(double deadline, bool untilKey)
{
    emptyPolls_ = 0;
    for (;;) {
        endIfSignalled();
        if (untilKey && keyQueued()) return;
        const double left = deadline - clock_.now();
        if (left <= 0) return;
        const double real = std::ceil(clock_.toRealSeconds(left) * 1000);
        int ms = real < LONGEST_SLEEP_MS ? int(real) : LONGEST_SLEEP_MS;
        if (!terminal_) {
            if (wakeSources_.empty())
                sleepMilliseconds(ms);
            else if (sleepOnSources(ms, false, untilKey) && untilKey)
                return;
            continue;
        }
        present();
        // Blinking cells are drawn anew at every phase, without the player.
        if (terminal_->renderer.hasBlinking()) ms = std::min(ms, millisecondsToBlinkPhase());
        if (wakeSources_.empty()) {
            if (terminal_->keyboard.pump(ms)) terminal_->renderer.invalidate();
            holdWhileTooSmall();
            continue;
        }
        // The keyboard is read once the sleep ends, without waiting again.
        bool served = sleepOnSources(ms, true, untilKey);
        if (terminal_->keyboard.pump(0)) terminal_->renderer.invalidate();
        holdWhileTooSmall();
        if (served && untilKey) return;
    }
}

bool TerminalPlatform::sleepOnSources(int ms, bool withInput, bool untilKey)
{
    std::vector<pollfd> fds;
    for (WakeSource* s : std::vector<WakeSource*>(wakeSources_)) s->aboutToSleep(untilKey);
    std::vector<WakeSource*> sources = wakeSources_;  // a serve may add or remove one
    std::vector<std::optional<std::chrono::steady_clock::time_point>> due;
    const auto now = std::chrono::steady_clock::now();
    for (WakeSource* s : sources) {
        fds.push_back({s->descriptor(), s->events(), 0});
        int t = s->timeoutMilliseconds();
        due.push_back(t < 0 ? std::nullopt : std::optional(now + std::chrono::milliseconds(t)));
        if (t >= 0) ms = std::min(ms, t);
    }
    const bool input = withInput && !inputHungUp_;
    if (input) fds.push_back({STDIN_FILENO, POLLIN, 0});
    // A signal cuts the sleep short, as it does the keyboard's: the caller looks.
    if (poll(fds.data(), nfds_t(fds.size()), ms) < 0) return false;
    // What is left of a closed input is read now; it would answer every sleep at once.
    if (input && (fds.back().revents & (POLLHUP | POLLERR | POLLNVAL))) inputHungUp_ = true;
    bool served = false;
    const auto after = std::chrono::steady_clock::now();
    for (size_t i = 0; i < sources.size(); ++i) {
        bool ready = fds[i].fd >= 0 && fds[i].revents != 0;
        if (!ready && !(due[i] && after >= *due[i])) continue;
        if (std::find(wakeSources_.begin(), wakeSources_.end(), sources[i]) == wakeSources_.end()) continue;
        sources[i]->serve();
        served = true;
    }
    return served;
}

void TerminalPlatform::addWakeSource(WakeSource& source)
{
    if (std::find(wakeSources_.begin(), wakeSources_.end(), &source) == wakeSources_.end())
        wakeSources_.push_back(&source);
}

void TerminalPlatform::removeWakeSource(WakeSource& source) { std::erase(wakeSources_, &source); }

void TerminalPlatform::holdWhileTooSmall()
{
    if (!terminal_->renderer.tooSmall()) return;
    auto& queue = terminal_->keyboard.keys();
    // Keys typed before the terminal shrank were meant for the player;
    // they go, as does everything typed while the message shows.
    queue.clear();
    while (terminal_->renderer.tooSmall()) {
        terminal_->renderer.present(screen_, false);
        // Only a key or a new size changes anything here.
        if (terminal_->keyboard.pump(LONGEST_SLEEP_MS)) terminal_->renderer.invalidate();
        endIfSignalled();
        for (const KeyCommand& k : queue)
            if (k == "q" || k == "Q" || k == "\x1b") throw ProgramEnd{0};
        queue.clear();
    }
    present();
}

void TerminalPlatform::countEmptyPoll()
{
    if (++emptyPolls_ < EMPTY_POLLS_BEFORE_SLEEP) return;
    wait(clock_.now() + POLLED_SLEEP_SECONDS * clock_.speed(), true);
}

KeyCommand TerminalPlatform::readKey()
{
    endIfSignalled();
    if (!keyQueued()) takeTypedKeys();
    if (!keyQueued()) {
        countEmptyPoll();
        return {};
    }
    emptyPolls_ = 0;
    auto* queue = keys();
    KeyCommand k = std::move(queue->front());
    queue->pop_front();
    return k;
}

KeyCommand TerminalPlatform::peekKey()
{
    endIfSignalled();
    if (!keyQueued()) takeTypedKeys();
    if (!keyQueued()) {
        countEmptyPoll();
        return {};
    }
    return keys()->front();
}

bool TerminalPlatform::keyPending()
{
    endIfSignalled();
    if (!keyQueued()) takeTypedKeys();
    if (keyQueued()) return true;
    countEmptyPoll();
    return keyQueued();
}

void TerminalPlatform::pushKey(const KeyCommand& key)
{
    if (auto* queue = keys()) queue->push_back(key);
}

void TerminalPlatform::waitForKey(double deadline) { wait(deadline, true); }

void TerminalPlatform::sleepUntil(double deadline) { wait(deadline, false); }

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
    sleepUntil(clock_.now() + ticks / TICKS_PER_SECOND);
}

std::optional<std::string> TerminalPlatform::environment(const std::string& name)
{
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
}

} // namespace talv
