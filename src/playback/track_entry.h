#pragma once
#include <cstdint>
#include <string>
#include "playback/entry_events.h"
#include "state/player_state.h"

namespace talv {

class Display;
class Keys;
class KeyPanel;
class PlayPosition;

// Choosing a track by its number: the digit keys, the end track asked in
// track repeat, and the reader the queue menu asks its numbers with.
class TrackEntry {
public:
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        Keys& keys;
        PlayPosition& playPosition;
        KeyPanel& keyPanel;
    };
    // The tracks typed it tells the repeat modes by events.
    TrackEntry(EntryEvents& events, const Collaborators& uses)
        : events_(events), state_(uses.state), display_(uses.display), keys_(uses.keys),
          playPosition_(uses.playPosition), keyPanel_(uses.keyPanel)
    {
    }

    // The digits typed so far, or the last audio track put in their place.
    std::string entryText;
    // The reader prints the start prompt itself when it has to wait.
    bool startPromptWanted = false;

    // A digit key 1-9, its code in the key code.
    void enterStartTrack();
    // Reads a track number into entryText. A digit 1-9 in the key code is its
    // first digit; otherwise it starts empty. Ends with the key code 27 when
    // Esc cancelled it.
    void readTrackNumber();
    // The numeric value of entryText; an empty one is 0.
    int16_t entryValue() const;
    void showEntry();
    void printEntry();
    // The chosen first and last track become the track range to play.
    void loadTrackRange();

private:
    EntryEvents& events_;
    const PlayerState& state_;
    Display& display_;
    Keys& keys_;
    PlayPosition& playPosition_;
    KeyPanel& keyPanel_;
};

} // namespace talv
