#pragma once
#include <cstdint>

namespace talv {

class Display;
class Mscdex;
struct DiscState;

// The picture of the current drive's tray on rows 17-19: on the right for
// the second drive, on the left for every other.
class DrivePicture {
public:
    DrivePicture(Display& display, const Mscdex& mscdex, const DiscState& disc)
        : display_(display), mscdex_(mscdex), disc_(disc)
    {
    }

    // Set while the picture stands on the screen.
    bool shown = false;
    // Set once the picture has first been drawn, and kept when it is
    // erased: the key panel beside it stands from then on.
    bool placed = false;

    // The screen under the picture was drawn anew: it stands no more.
    void markGone() { shown = false; }

    // Column L of the picture.
    int column() const;
    // The grey face with its top and bottom edges; marks the picture shown.
    void drawFace();
    void erase();
    // The tray line in a colour on the grey face.
    void drawTrayLine(int colour);
    // The tray line gone: the tray is out.
    void clearTrayLine();
    // The tray line in the colour of what the disc holds: green for audio,
    // yellow for data, red for both, black for nothing known.
    void colourDiscLine();

private:
    Display& display_;
    const Mscdex& mscdex_;
    const DiscState& disc_;
};

} // namespace talv
