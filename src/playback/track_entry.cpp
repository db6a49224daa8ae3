#include "playback/track_entry.h"

#include <utility>

#include "disc/play_position.h"
#include "input/keys.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"

namespace talv {

namespace {
constexpr int16_t BACKSPACE = 8;
constexpr int16_t ENTER = 13;
constexpr int16_t ESCAPE = 27;
constexpr int16_t SPACE = 32;
constexpr int ENTRY_COLUMN = 42;

bool isDigit(int16_t code) { return code >= '0' && code <= '9'; }

int16_t valueOf(const std::string& text)
{
    int value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return int16_t(value);
}
} // namespace

int16_t TrackEntry::entryValue() const { return valueOf(entryText); }

void TrackEntry::printEntry()
{
    display_.placeCursor(PROMPT_ROW, ENTRY_COLUMN);
    // The blanks wipe what a longer entry left.
    display_.printText(entryText + "  ");
}

void TrackEntry::showEntry()
{
    printEntry();
    // Typing ends the wait, so the prompt keeps up with the keys.
    display_.sleepSeconds(1);
    keys_.setKeyCode(0);
}

void TrackEntry::readTrackNumber()
{
    Keys& k = keys_;
    const InputState& input = state_.input;
    const int16_t last = state_.disc.lastAudioTrack;
    entryText.clear();
    if (input.keyCode >= '1' && input.keyCode <= '9') {
        entryText.assign(1, char(input.keyCode));
        k.setKeyCode(0);
        if (entryValue() > last) {
            entryText = std::to_string(last).substr(std::to_string(last).size() - 1);
            return;
        }
        // No two-digit track of this disc starts with it.
        if (entryValue() * 10 > last) return;
    }
    if (startPromptWanted) {
        keyPanel_.clearPromptField();
        display_.printText("    Start Track: ");
    }
    for (;;) {
        showEntry();
        k.waitKey();
        if (input.keyCode == BACKSPACE) entryText.clear();
        if (input.keyCode == ENTER || input.keyCode == ESCAPE) return;
        if (isDigit(input.keyCode)) entryText += char(input.keyCode);
        if (entryValue() > last) {
            entryText = " " + std::to_string(last);
            showEntry();
            display_.printAt(PROMPT_ROW, ENTRY_COLUMN, "   ");
            return;
        }
        if (!entryText.empty() && valueOf(entryText.substr(0, 1)) * 10 > last) {
            showEntry();
            return;
        }
        if (entryText.size() == 2) {
            showEntry();
            return;
        }
        if (input.keyCode == SPACE) {
            k.clearKeyCommand();
            return;
        }
    }
}

void TrackEntry::loadTrackRange()
{
    playPosition_.setTrackRange(state_.repeat.repeatBeginTrack, state_.repeat.repeatFinishTrack);
}

void TrackEntry::enterStartTrack()
{
    const DiscState& disc = state_.disc;
    const int16_t last = disc.lastAudioTrack;
    const bool trackRepeat = state_.repeat.repeatMode == RepeatMode::TrackRepeat;
    for (;;) {
        startPromptWanted = true;
        readTrackNumber();
        startPromptWanted = false;
        if (state_.input.keyCode == ESCAPE) {
            keyPanel_.clearPromptField();
            return;
        }
        // Every number typed is kept at once: an Esc at the next prompt
        // leaves it.
        const int16_t typed = entryValue();
        const bool beforeAudio = typed < disc.firstAudioTrack;
        events_.tracksTyped(beforeAudio ? disc.firstAudioTrack : typed, state_.repeat.repeatFinishTrack);
        if (beforeAudio || typed <= last) break;
    }
    if (trackRepeat) {
        loadTrackRange();
        events_.typedTracksShown();
    }
    int16_t begin = state_.repeat.repeatBeginTrack;
    int16_t finish = begin;
    if (last != begin) {
        keyPanel_.clearPromptField();
        if (!trackRepeat) {
            finish = last;
        } else {
            display_.printText("      End Track: ");
            readTrackNumber();
            if (state_.input.keyCode == ESCAPE) {
                keyPanel_.clearPromptField();
                return;
            }
            finish = entryValue();
        }
        // An empty end means the last audio track; a range typed backwards
        // is turned round.
        if (finish < disc.firstAudioTrack) finish = last;
        if (begin > finish) std::swap(begin, finish);
        if (finish > last) finish = last;
    }
    events_.tracksTyped(begin, finish);
    loadTrackRange();
    keyPanel_.clearPromptField();
    events_.typedTracksShown();
    // In track repeat the new range plays when the current play ends.
    if (trackRepeat) return;
    playPosition_.playTrackRange();
}

} // namespace talv
