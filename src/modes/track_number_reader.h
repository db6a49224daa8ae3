#pragma once
#include <string>

namespace talv {

class Display;
class Keys;
class TableOfContents;

// Reads a track number typed on the prompt row, one digit or two, never
// above the disc's last audio track. The queue menu asks with it.
class TrackNumberReader {
public:
    struct Collaborators {
        Display& display;
        Keys& keys;
        TableOfContents& tableOfContents;
    };
    explicit TrackNumberReader(const Collaborators& uses) : the(uses) {}

    // The digits typed so far; Keys::keyCode is 27 when Esc ended the entry.
    std::string entryText;

    // A digit 1-9 in keyCode on entry is the first digit.
    void readTrackNumber();
    // The value of entryText; 0 when it is empty.
    int entryValue() const;

private:
    void showEntry();
    void printEntry();

    Collaborators the;
};

} // namespace talv
