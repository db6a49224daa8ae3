#pragma once
#include <cstdint>

namespace talv {

// Which information panel the repeat keys have up (the track or the time
// panel), which changes what the F9-F12 caps show.
enum class RepeatPanel : int16_t { None = 0, TrackPanel = 1, TimePanel = 2 };

// What the key panel shows. Written by the key panel's operations; read by
// the message line, the modes, the transport and the drives.
struct KeyPanelFlags {
    // The band and its caps stand.
    bool panelDrawn = false;
    // The play symbol was lit for the play going on.
    bool playLit = false;
    // Where the ruler's marker and the track scale's mark stand.
    int16_t shownRulerMinute = 0;
    int16_t shownScalePosition = 0;
    // Which panel the right box holds; the repeat modes draw it.
    RepeatPanel repeatPanel = RepeatPanel::None;
    // The drive list stands in the right box, and is kept there when the
    // disc display is cleared.
    bool driveListShown = false;
    bool keepDriveList = false;
    // The ruler marker's colour tells the play mode: green in normal play.
    int positionMarkerColour = 2;
};

// The colour the digits and the prompts are drawn in. Written by the
// screens, which set it back to the text colour with the main screen; read
// by every class that draws in it.
struct ScreenColours {
    int digitColour = 7;
};

// The drive's picture. Written by the drive picture; read by the disc
// loading, the disc poll, the repeat modes and the player's activity mark.
struct DrivePictureFlags {
    // Set while the picture stands on the screen.
    bool shown = false;
    // Set once the picture has first been drawn, and kept when it is
    // erased: the key panel beside it stands from then on.
    bool placed = false;
};

} // namespace talv
