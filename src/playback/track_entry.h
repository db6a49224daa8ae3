#pragma once
#include <cstdint>
#include <string>
#include "state/player_state.h"

namespace talv {

class Display;
class Keys;
class KeyPanel;
class PlayPosition;
class RepeatModes;

// Choosing a track by its number: the digit keys, the end track asked in
// track repeat, and the reader the queue menu asks its numbers with.
class TrackEntry {
public:
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        Keys& keys;
        PlayPosition& playPosition;
        RepeatModes& repeatModes;
        KeyPanel& keyPanel;
    };
    explicit TrackEntry(const Collaborators& uses)
        : state_(uses.state), display_(uses.display), keys_(uses.keys),
          playPosition_(uses.playPosition), repeatModes_(uses.repeatModes), keyPanel_(uses.keyPanel)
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
    const PlayerState& state_;
    Display& display_;
    Keys& keys_;
    PlayPosition& playPosition_;
    RepeatModes& repeatModes_;
    KeyPanel& keyPanel_;
};

} // namespace talv
