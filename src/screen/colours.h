#pragma once
#include <string>

namespace talv {

// Colour roles of the screen. The two that change, the marker's and the
// digits', are in the state (KeyPanelFlags, ScreenColours).
struct Colours {
    static constexpr int backColour = 0;
    static constexpr int paperAttribute = 1;
    static constexpr int greenColour = 2;
    static constexpr int scaleMarkColour = 3;
    static constexpr int redColour = 4;
    static constexpr int textColour = 7;
    static constexpr int dimColour = 8;
    static constexpr int busyMarkColour = 8;
    static constexpr int lightBlueColour = 9;
    static constexpr int litColour = 10;
    static constexpr int lightCyanColour = 11;
    static constexpr int alertColour = 12;
    static constexpr int lightMagentaColour = 13;
    static constexpr int yellowColour = 14;
    static constexpr int inkAttribute = 15;
    static constexpr int BLINK = 16;
};

// Fixed rows of the main screen.
constexpr int STATUS_ROW = 2;
constexpr int RULER_ROW = 3;
constexpr int SCALE_ROW = 4;
constexpr int HEADER_ROW = 5;
constexpr int BOX_TOP_ROW = 6;
constexpr int DIGIT_TOP_ROW = 7;
constexpr int QUEUE_ROW = 11;
constexpr int PROMPT_ROW = 12;
constexpr int PANEL_TOP_ROW = 14;
constexpr int INDICATOR_ROW = 15;
constexpr int TRAY_TOP_ROW = 17;

// Code-page-437 texts built from character codes.
inline std::string chr(int code) { return std::string(1, char(uint8_t(code))); }
inline std::string repeatChar(int count, int code)
{
    return count > 0 ? std::string(size_t(count), char(uint8_t(code))) : std::string();
}
inline std::string spaces(int count) { return repeatChar(count, ' '); }

// Glyphs several screens draw.
inline const std::string PLAY_GLYPH = chr(16);
inline const std::string BACK_GLYPH = chr(17);
inline const std::string MARKER_GLYPH = chr(4);
inline const std::string RULER_GLYPH = chr(254);
inline const std::string DOT_GLYPH = chr(249);

} // namespace talv
