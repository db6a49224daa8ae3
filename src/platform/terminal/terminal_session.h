#pragma once
#include <string>

namespace talv {

// Owns the terminal while the program runs: starts ncurses, and gives the
// terminal back on every way out. A normal end (destructor, or exit()
// through an atexit hook) calls endwin. SIGINT, SIGTERM and SIGHUP only
// raise a flag, which the keyboard turns into an orderly end; should the
// program not get there within a few seconds, or on a second such signal,
// and on the crash signals, an async-signal-safe handler writes the saved
// reset sequences, restores the terminal modes and lets the signal take
// its course.
//
// Signals are process-wide, so there is at most one session at a time.
class TerminalSession {
public:
    // Throws std::runtime_error when there is no terminal to take over.
    // `terminalName` overrides TERM (empty: TERM).
    explicit TerminalSession(const std::string& terminalName = "");
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The signal that asked the program to end (SIGINT, SIGTERM, SIGHUP),
    // or 0. Once it is returned the program must end promptly.
    static int pendingSignal();

    // Called, async-signal-safe, on every way out through a signal, after
    // the terminal is restored and before the signal takes its course: what
    // else must not be left as it is (a locked CD drive door).
    static void setSignalExitHook(void (*hook)());

    // The terminal name ncurses runs with.
    const std::string& terminalName() const { return name_; }

private:
    std::string name_;
};

} // namespace talv
