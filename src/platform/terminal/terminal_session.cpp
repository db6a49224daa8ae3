#include "platform/terminal/terminal_session.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace talv {

namespace {

// Everything the signal handlers touch lives here, written before the
// handlers are installed and only read by them.
volatile sig_atomic_t pendingEnd = 0;
bool sessionActive = false;
bool haveModes = false;
termios savedModes{};
char resetBytes[512];
size_t resetLength = 0;
SCREEN* terminalScreen = nullptr;
void (*volatile signalExitHook)() = nullptr;

constexpr int END_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int CRASH_SIGNALS[] = {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGALRM};
struct sigaction previousEnd[std::size(END_SIGNALS)];
struct sigaction previousCrash[std::size(CRASH_SIGNALS)];

// Time the program has to reach the keyboard after an end signal.
constexpr unsigned END_GRACE_SECONDS = 3;

void restoreTerminalNow()  // async-signal-safe
{
    for (size_t done = 0; done < resetLength;) {
        ssize_t n = write(STDOUT_FILENO, resetBytes + done, resetLength - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    if (haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void dieBy(int sig)
{
    restoreTerminalNow();
    if (void (*hook)() = signalExitHook) hook();
    signal(sig, SIG_DFL);
    raise(sig);  // delivered when the handler returns
}

void onEndSignal(int sig)
{
    if (pendingEnd) {
        dieBy(sig);  // asked twice: no more waiting
        return;
    }
    pendingEnd = sig;
    alarm(END_GRACE_SECONDS);
}

void onCrashSignal(int sig)
{
    // The grace alarm ends the program by the signal that asked for it.
    dieBy(sig == SIGALRM && pendingEnd ? int(pendingEnd) : sig);
}

void install(int sig, void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a signal wakes the keyboard wait at once.
    action.sa_flags = 0;
    sigaction(sig, &action, previous);
}

void appendCapability(const char* name)
{
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
    for (; *s; ++s) {
        // Drop padding such as "$<2>": it means nothing to a modern terminal.
        if (s[0] == '$' && s[1] == '<') {
            const char* close = std::strchr(s, '>');
            if (close) {
                s = close;
                continue;
            }
        }
        if (resetLength < sizeof resetBytes) resetBytes[resetLength++] = *s;
    }
}

// False when the terminal type is known and cannot move the cursor to a
// cell: ncurses would then draw the page as one scrolling row. Asked of the
// terminal description alone, before anything is written to the terminal.
bool canPlaceCursor(const std::string& name)
{
    int error = 0;
    if (setupterm(name.empty() ? nullptr : name.c_str(), STDOUT_FILENO, &error) != OK) return true;  // newterm says why
    const char* cup = tigetstr("cup");
    bool can = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    return can;
}

void endAtExit()
{
    if (sessionActive && !isendwin()) endwin();
}

} // namespace

TerminalSession::TerminalSession(const std::string& terminalName)
{
    if (sessionActive) throw std::logic_error("a terminal session is already running");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("input and output must be a terminal");

    // Glyphs need the user's character set; numbers keep their C form.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    const char* env = std::getenv("TERM");
    name_ = !terminalName.empty() ? terminalName : env ? env : "";
    if (!canPlaceCursor(name_))
        throw std::runtime_error("the terminal type \"" + name_ +
                                 "\" cannot place the cursor (its terminfo entry has no cursor addressing, cup); "
                                 "set TERM to the name of your terminal");

    haveModes = tcgetattr(STDIN_FILENO, &savedModes) == 0;
    pendingEnd = 0;
    // Installed before ncurses starts, so that it keeps its own hands off them.
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i) install(END_SIGNALS[i], onEndSignal, &previousEnd[i]);

    terminalScreen = newterm(name_.empty() ? nullptr : name_.c_str(), stdout, stdin);
    if (!terminalScreen) {
        for (size_t i = 0; i < std::size(END_SIGNALS); ++i) sigaction(END_SIGNALS[i], &previousEnd[i], nullptr);
        throw std::runtime_error(name_.empty() ? "TERM is not set; set it to the name of your terminal"
                                               : "cannot use the terminal type \"" + name_ +
                                                     "\"; set TERM to the name of your terminal");
    }
    set_term(terminalScreen);

    resetLength = 0;
    for (const char* cap : {"sgr0", "oc", "op", "cnorm", "rmkx", "rmcup"}) appendCapability(cap);
    for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) install(CRASH_SIGNALS[i], onCrashSignal, &previousCrash[i]);

    sessionActive = true;
    static bool hooked = false;
    if (!hooked) hooked = std::atexit(endAtExit) == 0;
}

TerminalSession::~TerminalSession()
{
    alarm(0);
    if (!isendwin()) endwin();
    delscreen(terminalScreen);
    terminalScreen = nullptr;
    sessionActive = false;
    for (size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) sigaction(CRASH_SIGNALS[i], &previousCrash[i], nullptr);
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i) sigaction(END_SIGNALS[i], &previousEnd[i], nullptr);
    resetLength = 0;
}

int TerminalSession::pendingSignal() { return pendingEnd; }

void TerminalSession::setSignalExitHook(void (*hook)()) { signalExitHook = hook; }

} // namespace talv
