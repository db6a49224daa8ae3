/*
 * Turns key presses into a track number of at most two digits, bounded by the disc's last audio
 * track. The reading loop redraws the entry, waits for a key and tests the new text, ending as
 * soon as no further digit could fit. The digits stay in entryText for the caller, and keyCode
 * still holds the key when Enter, Esc or Space ended the entry.
 */
#include "modes/track_number_reader.h"

#include "disc/table_of_contents.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/keys.h"

namespace talv {

namespace {
constexpr int ENTRY_COLUMN = 42;
constexpr int16_t KEY_BACKSPACE = 8;
constexpr int16_t KEY_ENTER = 13;
constexpr int16_t KEY_ESC = 27;
constexpr int16_t KEY_SPACE = 32;

bool isDigit(int16_t code, char from) { return code >= from && code <= '9'; }
} // namespace

int TrackNumberReader::entryValue() const
{
    // Characters other than digits are skipped, so the padded " 12" still gives 12.
    int value = 0;
    for (char c : entryText)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

void TrackNumberReader::printEntry()
{
    Display& d = the.display;
    d.placeCursor(PROMPT_ROW, ENTRY_COLUMN);
    d.printText(entryText);
    d.printText("  ");
}

void TrackNumberReader::showEntry()
{
    printEntry();
    // The prompt keeps up with typing: a key ends the wait.
    the.display.sleepSeconds(1);
    the.keys.keyCode = 0;
}

void TrackNumberReader::readTrackNumber()
{
    Keys& k = the.keys;
    const int last = the.tableOfContents.lastAudioTrack;
    entryText.clear();
    if (isDigit(k.keyCode, '1')) {
        entryText = std::string(1, char(k.keyCode));
        k.keyCode = 0;
        if (entryValue() > last) {
            // Reached only when last is below 9: with 5 tracks, key 8 becomes 5.
            entryText = std::string(1, char('0' + last % 10));
            return;
        }
        // No two-digit track number starts with it.
        if (entryValue() * 10 > last) return;
        entryText.clear();
    }
    for (;;) {
        showEntry();
        k.waitKey();
        if (k.keyCode == KEY_BACKSPACE) entryText.clear();
        // keyCode is left as it is, so the caller can tell Esc from Enter.
        if (k.keyCode == KEY_ENTER || k.keyCode == KEY_ESC) return;
        if (isDigit(k.keyCode, '0')) entryText += char(k.keyCode);
        if (entryValue() > last) {
            entryText = " " + std::to_string(last);
            showEntry();
            the.display.printAt(PROMPT_ROW, ENTRY_COLUMN, "   ");
            return;
        }
        // With 15 tracks, 3 ends the entry because 30 is out of range, while 1 waits for a second
        // digit.
        if (!entryText.empty() && (entryText[0] - '0') * 10 > last) {
            showEntry();
            return;
        }
        if (entryText.size() == 2) {
            showEntry();
            return;
        }
        if (k.keyCode == KEY_SPACE) {
            k.keyCommand.clear();
            return;
        }
    }
}

} // namespace talv
