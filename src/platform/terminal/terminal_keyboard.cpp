#include "platform/terminal/terminal_keyboard.h"

#include "platform/terminal/terminal_session.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace talv {

namespace {

// Sequences common terminals send, for when TERM names a different one:
// xterm in tmux loses Home and End, the console entry loses F1-F5. Only
// sequences the terminfo entry leaves free are added.
struct KeyVariant {
    const char* sequence;
    int key;
};
const KeyVariant KEY_VARIANTS[] = {
    {"\033OP", KEY_F(1)},  {"\033OQ", KEY_F(2)},  {"\033OR", KEY_F(3)},  {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)}, {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
    {"\033[[A", KEY_F(1)}, {"\033[[B", KEY_F(2)}, {"\033[[C", KEY_F(3)}, {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},
    {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME}, {"\033[H", KEY_HOME}, {"\033OH", KEY_HOME},
    {"\033[4~", KEY_END},  {"\033[8~", KEY_END},  {"\033[F", KEY_END},  {"\033OF", KEY_END},
    {"\033[A", KEY_UP},    {"\033[B", KEY_DOWN},  {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},  {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT},
    {"\033[2~", KEY_IC},   {"\033[3~", KEY_DC},   {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
};

// A lone Esc is told from the start of a sequence by this pause; the
// ncurses default of a second makes Esc feel broken.
constexpr int ESCAPE_DELAY_MS = 25;

} // namespace

TerminalKeyboard::TerminalKeyboard(const FunctionKeys& functionKeys) : decoder_(functionKeys)
{
    cbreak();
    noecho();
    nonl();  // Enter arrives as 13, as on the PC
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    if (!std::getenv("ESCDELAY")) set_escdelay(ESCAPE_DELAY_MS);
    for (const KeyVariant& v : KEY_VARIANTS)
        if (key_defined(v.sequence) == 0) define_key(v.sequence, v.key);
}

bool TerminalKeyboard::pump(int waitMs)
{
    bool resized = false;
    int wait = waitMs;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (wait != timeout_) wtimeout(stdscr, timeout_ = wait);
        wint_t c = 0;
        int kind = wget_wch(stdscr, &c);
        if (kind == ERR) {
            // A signal cut the wait short: the program is to end, now.
            if (TerminalSession::pendingSignal()) break;
            // A closed input answers at once; the wait must still happen,
            // in one sleep that a signal cuts short.
            auto left = std::chrono::milliseconds(wait) - (std::chrono::steady_clock::now() - start);
            if (wait > 0 && left > std::chrono::milliseconds(wait / 2)) {
                auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                timespec t{time_t(ns / 1000000000), long(ns % 1000000000)};
                nanosleep(&t, nullptr);
            }
            break;
        }
        wait = 0;
        if (kind == KEY_CODE_YES) {
            if (c == KEY_RESIZE) resized = true;
            else if (const char* name = keyname(int(c))) decoder_.keyCode(name);
        } else {
            decoder_.character(char32_t(c));
        }
    }
    decoder_.endOfInput();
    return resized;
}

} // namespace talv
