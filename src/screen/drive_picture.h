#pragma once
#include "state/screen_flags.h"
#include <cstdint>

namespace talv {

class Display;
class Mscdex;
struct DiscState;

// The picture of the current drive's tray on rows 17-19: on the right for
// the second drive, on the left for every other.
class DrivePicture {
public:
    // It owns the picture's flags in the state.
    DrivePicture(DrivePictureFlags& flags, Display& display, const Mscdex& mscdex, const DiscState& disc)
        : flags_(flags), display_(display), mscdex_(mscdex), disc_(disc)
    {
    }

    // The screen under the picture was drawn anew: it stands no more.
    void markGone() { flags_.shown = false; }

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
    DrivePictureFlags& flags_;
    Display& display_;
    const Mscdex& mscdex_;
    const DiscState& disc_;
};

} // namespace talv
