/*
 * Passes the screens' drawing calls on to the platform's text screen, and tones and waits to the
 * platform itself. The cursor and colours live in the text screen, so what one caller sets stays
 * for the next.
 */
#include "screen/display.h"

#include <cmath>


namespace talv {

void Display::setTextMode() { screen.setTextMode(); }
void Display::selectPages(int active, int visible) { screen.selectPages(active, visible); }
void Display::setColour(int foreground, int background) { screen.setColour(foreground, background); }
void Display::placeCursor(int row, int column) { screen.placeCursor(row, column); }
void Display::printText(std::string_view text) { screen.printText(text); }
void Display::printLine(std::string_view text) { screen.printLine(text); }
void Display::printNumber(int32_t value) { screen.printNumber(value); }
void Display::printNumberFormatted(int32_t value, int width) { screen.printNumberFormatted(value, width); }
void Display::clearScreen() { screen.clearScreen(); }
bool Display::setPalette(int entry, int egaColour) { return screen.setPalette(entry, egaColour); }
void Display::beep() { platform_.beep(); }
void Display::playTone(int hertz, int ticks) { platform_.playTone(hertz, ticks); }

// Sets no colours: the text takes those current at the call, so a setColour has to come first.
void Display::printAt(int row, int column, std::string_view text)
{
    placeCursor(row, column);
    printText(text);
}

void Display::sleepSeconds(double seconds)
{
    // A length of zero or less fails the loop's first test and returns at once.
    double start = platform_.timeOfDay();
    const double deadline = platform_.timeOfDayDeadline(seconds);
    // A clock passing midnight makes the difference large and ends the wait.
    while (std::fabs(platform_.timeOfDay() - start) < seconds) {
        // Tested before each wait, so a key typed before the call ends it immediately; the key is
        // not read here.
        if (platform_.keyPending()) return;
        platform_.waitForKey(deadline);
    }
}

void Display::holdSeconds(double seconds) { platform_.holdSeconds(seconds); }

} // namespace talv
