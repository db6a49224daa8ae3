/*
 * Runs the renderer against a real ncurses screen on a pseudo-terminal and judges it by the bytes
 * it sends. Each test draws on a TextScreen, calls present, and reads the output; reading also
 * empties it, so the next check sees only what the next present sent. ncurses must be started
 * before a TerminalRenderer is made, which is why the renderers are built inside the tests, after
 * ready().
 */
#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/terminal/terminal_renderer.h"

using namespace talv;

namespace {

// ncurses on the slave side of a pseudo-terminal of 80x25; the test reads
// what the renderer sends from the master side.
class PseudoTerminal {
public:
    PseudoTerminal(const char* terminal, const char* locale)
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        // The slave side can be opened only after both of these calls.
        grantpt(master_);
        unlockpt(master_);
        int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        // The size must be set before newterm, which reads it from the terminal.
        ioctl(slave, TIOCSWINSZ, &size);
        out_ = fdopen(slave, "w");
        // Each stream owns a descriptor of its own, so closing one leaves the other valid.
        in_ = fdopen(dup(slave), "r");
        // These variables would override the size set above.
        unsetenv("LINES");
        unsetenv("COLUMNS");
        // The returned text may be overwritten by the next setlocale call, so it is copied first.
        savedLocale_ = std::setlocale(LC_ALL, nullptr);
        // ncurses takes the character encoding from the locale, so this too comes before newterm.
        std::setlocale(LC_ALL, locale);
        screen_ = newterm(terminal, out_, in_);
        set_term(screen_);
    }
    ~PseudoTerminal()
    {
        // endwin still writes to the terminal, so the streams are closed only after it and
        // delscreen.
        endwin();
        delscreen(screen_);
        std::fclose(out_);
        std::fclose(in_);
        close(master_);
        std::setlocale(LC_ALL, savedLocale_.c_str());
    }
    bool ready() const { return screen_ != nullptr; }

    // Everything sent since the last call.
    std::string output()
    {
        std::string bytes;
        pollfd p{master_, POLLIN, 0};
        char buffer[4096];
        // Output counts as complete once nothing has come for 50 ms. An empty answer therefore
        // means 50 ms of silence.
        while (poll(&p, 1, 50) > 0) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, size_t(n));
        }
        return bytes;
    }

private:
    int master_ = -1;
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    SCREEN* screen_ = nullptr;
    std::string savedLocale_;
};

// Rows and columns count from 1. A foreground of 16 or more asks for blinking: 7 + 16 is light
// grey, blinking.
void put(TextScreen& s, int row, int column, int foreground, int background, std::string_view text)
{
    s.setColour(foreground, background);
    s.placeCursor(row, column);
    s.printText(text);
}

bool has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

class TerminalRendererTest : public ::testing::Test {
protected:
    PseudoTerminal tty{"xterm-256color", "C.UTF-8"};
    TextScreen screen;
};

// Glyphs outside ASCII, so that no escape sequence can contain them.
const std::string HEART = "\u2665", CLUB = "\u2663";

TEST_F(TerminalRendererTest, BlinkPhasesRepaintTheBlinkingCellsOnly)
{
    ASSERT_TRUE(tty.ready());
    TerminalRenderer renderer;
    ASSERT_EQ(renderer.tier(), ColourTier::Xterm256);
    put(screen, 5, 10, 7 + 16, 0, "\x03");  // a blinking light grey heart on black
    put(screen, 5, 20, 7, 0, "\x05");       // a steady club
    renderer.present(screen, false);
    std::string first = tty.output();
    EXPECT_TRUE(has(first, HEART) && has(first, CLUB));

    // Off: the pair of the blinking attribute turns black on black.
    renderer.present(screen, true);
    std::string off = tty.output();
    EXPECT_TRUE(has(off, HEART));
    // 38;5 sets the ink, and 16 is the xterm index of EGA black.
    EXPECT_TRUE(has(off, "38;5;16m"));
    EXPECT_FALSE(has(off, CLUB));
    renderer.present(screen, true);
    // The phase is the same as before, so nothing at all may be sent.
    EXPECT_EQ(tty.output(), "");
    renderer.present(screen, false);
    std::string on = tty.output();
    // The ink is back at 248, the nearest index to light grey.
    EXPECT_TRUE(has(on, HEART) && has(on, "38;5;248m"));
    EXPECT_FALSE(has(on, CLUB));
}

TEST_F(TerminalRendererTest, BlinkPhasesCostNothingWithoutBlinkingCells)
{
    ASSERT_TRUE(tty.ready());
    TerminalRenderer renderer;
    put(screen, 1, 1, 7, 0, "steady");
    renderer.present(screen, false);
    tty.output();
    renderer.present(screen, true);
    renderer.present(screen, false);
    // Both phase changes together sent nothing, as no cell on the screen blinks.
    EXPECT_EQ(tty.output(), "");
}

TEST_F(TerminalRendererTest, PaletteReloadRepaintsTheCellsOfThatEntry)
{
    ASSERT_TRUE(tty.ready());
    TerminalRenderer renderer;
    put(screen, 2, 1, 15, 1, "\x03");  // on paper (entry 1)
    put(screen, 3, 1, 7, 0, "\x05");
    renderer.present(screen, false);
    tty.output();
    screen.setPalette(1, 36);  // bright red
    renderer.present(screen, false);
    std::string reload = tty.output();
    EXPECT_TRUE(has(reload, HEART));
    // 48;5 sets the paper, and 196 is the xterm index of EGA value 36. The heart comes again
    // although its cell was not written to.
    EXPECT_TRUE(has(reload, "48;5;196m"));
    EXPECT_FALSE(has(reload, CLUB));
}

TEST_F(TerminalRendererTest, ColourPairsAreWorkedOutOnlyWhenThePaletteOrTheBlinkPhaseChanges)
{
    ASSERT_TRUE(tty.ready());
    TerminalRenderer renderer;
    put(screen, 2, 1, 15 + 16, 1, "\x03");  // a blinking white heart on paper (entry 1)
    put(screen, 3, 1, 7, 0, "\x05");
    renderer.present(screen, false);
    // The first present works the pairs out once; the count from here on is a running total.
    EXPECT_EQ(renderer.colourUpdates(), 1u);
    tty.output();

    // The clock's digits change every second: new text, the same colours.
    for (char digit = '0'; digit <= '9'; ++digit) {
        put(screen, 10, 1, 7, 0, std::string(1, digit));
        renderer.present(screen, false);
        EXPECT_TRUE(has(tty.output(), std::string(1, digit)));
    }
    EXPECT_EQ(renderer.colourUpdates(), 1u);

    struct Step {
        const char* what;
        bool blinkOff;
        int paletteEntry, paletteValue;  // -1: no change
        uint64_t updates;
    };
    // Only a change counts: staying in the off phase, or setting entry 1 to the 36 it already
    // holds, leaves the total as it was. New text is put in each step, so text alone is shown not
    // to raise it.
    const Step steps[] = {
        {"blink off", true, -1, 0, 2},
        {"still off, new text", true, -1, 0, 2},
        {"blink on", false, -1, 0, 3},
        {"entry 1 reloaded", false, 1, 36, 4},
        {"entry 1 set to what it holds", false, 1, 36, 4},
    };
    for (const Step& step : steps) {
        if (step.paletteEntry >= 0) screen.setPalette(step.paletteEntry, step.paletteValue);
        put(screen, 11, 1, 7, 0, step.what);
        renderer.present(screen, step.blinkOff);
        EXPECT_EQ(renderer.colourUpdates(), step.updates) << step.what;
    }
    tty.output();

    // A resize draws every cell again in the pairs the terminal still holds.
    renderer.invalidate();
    renderer.present(screen, false);
    std::string again = tty.output();
    // Drawing everything again is no reason to work the colours out again, so the total stays at
    // 4.
    EXPECT_EQ(renderer.colourUpdates(), 4u);
    EXPECT_TRUE(has(again, HEART) && has(again, CLUB));
    EXPECT_TRUE(has(again, "48;5;196m"));
}

TEST_F(TerminalRendererTest, OnlyChangedCellsAreWritten)
{
    ASSERT_TRUE(tty.ready());
    TerminalRenderer renderer;
    // This fills the whole row, so the y below has an x on both sides.
    put(screen, 1, 1, 7, 0, std::string(80, 'x'));
    renderer.present(screen, false);
    tty.output();
    put(screen, 1, 40, 7, 0, "y");
    renderer.present(screen, false);
    std::string change = tty.output();
    EXPECT_TRUE(has(change, "y"));
    // Two x in a row would mean that unchanged neighbours were sent again.
    EXPECT_FALSE(has(change, "xx"));
    // A cursor move, the colours, the character and ncurses' closing reset.
    EXPECT_LT(change.size(), 60u) << change;
    renderer.present(screen, false);
    EXPECT_EQ(tty.output(), "");
}

TEST_F(TerminalRendererTest, CodePageGlyphsGoOutAsUtf8)
{
    ASSERT_TRUE(tty.ready());
    TerminalRenderer renderer;
    // A diamond, a double line and an é, side by side in one colour, so their UTF-8 bytes come out
    // as one unbroken run.
    put(screen, 1, 1, 7, 0, "\x04\xCD\x82");
    renderer.present(screen, false);
    EXPECT_TRUE(has(tty.output(), "\u2666\u2550\u00E9"));
}

TEST(TerminalRenderer, WithoutUtf8GlyphsFallBackToLineDrawingAndAscii)
{
    // The fixture starts ncurses in a UTF-8 locale, so this test opens a terminal of its own.
    PseudoTerminal tty("xterm-256color", "C");
    ASSERT_TRUE(tty.ready());
    TerminalRenderer renderer;
    TextScreen screen;
    put(screen, 1, 1, 7, 0, "\x82\xCD");
    renderer.present(screen, false);
    std::string out = tty.output();
    EXPECT_TRUE(has(out, "e"));
    EXPECT_FALSE(has(out, "\u00E9"));
    // The double line as the terminal's line-drawing "q".
    EXPECT_TRUE(has(out, "\x1b(0") || has(out, "\x0e"));
    // The letter is a line only because the switch of character set was seen as well.
    EXPECT_TRUE(has(out, "q"));
}

TEST(TerminalRenderer, SmallTerminalGetsTheMessage)
{
    PseudoTerminal tty("xterm-256color", "C.UTF-8");
    ASSERT_TRUE(tty.ready());
    // resizeterm takes rows first, while the message gives columns first: 20 and 70 read as 70x20.
    resizeterm(20, 70);
    TerminalRenderer renderer;
    TextScreen screen;
    put(screen, 1, 1, 7, 0, "page");
    ASSERT_TRUE(renderer.tooSmall());
    renderer.present(screen, false);
    std::string out = tty.output();
    EXPECT_TRUE(has(out, "this one is 70x20."));
    EXPECT_FALSE(has(out, "page"));
    resizeterm(25, 80);
    renderer.present(screen, false);
    // The same renderer draws the page as soon as there is room, with no call to invalidate.
    EXPECT_TRUE(has(tty.output(), "page"));
}

} // namespace
