#pragma once
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "platform/dos/text_screen.h"

namespace talv {

// The drawing operations every screen uses: the text screen's own, plus the
// speaker and the key-breakable wait.
class Display {
public:
    static constexpr int KEEP = TextScreen::KEEP;

    explicit Display(Platform& platform) : platform_(platform), screen(platform.screen()) {}

    void setTextMode();
    void selectPages(int active, int visible);
    void setColour(int foreground, int background = KEEP);
    void placeCursor(int row, int column);
    void printText(std::string_view text);
    void printLine(std::string_view text);
    void printNumber(int32_t value);
    void printNumberFormatted(int32_t value, int width);
    void clearScreen();
    bool setPalette(int entry, int egaColour);
    void beep();
    void playTone(int hertz, int ticks);
    // Waits n seconds or until a key is pressed; the key stays for the next read.
    void sleepSeconds(double seconds);
    // Holds what is shown n seconds, whatever is typed meanwhile; the keys
    // stay for the next read.
    void holdSeconds(double seconds);

    // Cursor, colours and text in one call, the commonest drawing step.
    void printAt(int row, int column, std::string_view text);

private:
    Platform& platform_;
    TextScreen& screen;
};

} // namespace talv
