#pragma once
#include <array>
#include <cstdint>

#include "device/position_report.h"
#include "screen/clock_shown.h"

namespace talv {

struct ScreenColours;
class Display;
class IoctlQueries;
class KeyPanel;
class PlayPosition;
struct DiscState;

// Columns of the tens glyph of each two-digit cell; the units glyph stands
// four columns further right and the column between them is never written.
constexpr int TRACK_CELL = 6;
constexpr int INDEX_CELL = 16;
constexpr int MINUTE_CELL = 26;
constexpr int SECOND_CELL = 36;

// Each digit is three rows of three code-page-437 characters.
using DigitGlyph = std::array<std::array<uint8_t, 3>, 3>;
inline constexpr std::array<DigitGlyph, 10> DIGIT_GLYPHS = {{
    {{{218, 196, 191}, {179, 32, 179}, {192, 196, 217}}},   // 0
    {{{32, 191, 32}, {32, 179, 32}, {32, 193, 32}}},        // 1
    {{{218, 196, 191}, {218, 196, 217}, {192, 196, 196}}},  // 2
    {{{218, 196, 191}, {32, 196, 180}, {192, 196, 217}}},   // 3
    {{{194, 32, 218}, {192, 196, 197}, {32, 32, 193}}},     // 4
    {{{218, 196, 32}, {192, 196, 191}, {196, 196, 217}}},   // 5
    {{{218, 196, 32}, {195, 196, 191}, {192, 196, 217}}},   // 6
    {{{218, 196, 191}, {32, 32, 179}, {32, 32, 193}}},      // 7
    {{{218, 196, 191}, {195, 196, 180}, {192, 196, 217}}},  // 8
    {{{218, 196, 191}, {192, 196, 180}, {32, 196, 217}}},   // 9
}};

// What the clock counts: the values are those G steps through in turn.
enum class TimeMode : int16_t { TrackElapsed = 0, TrackRemaining = 1, DiscElapsed = 2, DiscRemaining = 3 };

// The big-digit clock of track, index, minute and second, the time modes
// and the small number conversions the digits need. What it shows of the
// position for the ruler and the scale is its ClockShown.
class BigDigits : public ClockShown {
public:
    BigDigits(Display& display, const ScreenColours& colours, KeyPanel& keyPanel, const DiscState& disc,
              const PlayPosition& playPosition, const IoctlQueries& ioctlQueries)
        : display_(display), colours_(colours), keyPanel_(keyPanel), disc_(disc), playPosition_(playPosition),
          ioctlQueries_(ioctlQueries)
    {}

    // Display mode, kept for the whole run; only G and Y change it.
    TimeMode timeMode = TimeMode::TrackElapsed;
    bool remainingTime = false;  // modes 1 and 3

    // Position display.
    int16_t shownTrackBcd = 0;  // track byte last drawn in the track cell
    int16_t currentTrack = 0;
    int16_t currentTrackSeconds = 0;
    int16_t currentScaleDivisor = 0;
    int16_t trackElapsedSeconds = 0;
    int16_t discElapsedSeconds = 0;

    // The minute the ruler's marker goes to; the lead-out's minute, at most 79.
    void setRulerMinute(int16_t minute) { rulerMinute = minute; }
    void setDiscMinutes(int16_t minutes) { discMinutes = minutes; }
    // Back to no position: the ruler at minute 0, and the next report draws
    // its track and takes its lengths even when it names the track last shown.
    void forgetPosition()
    {
        rulerMinute = 0;
        shownTrackBcd = 0;
    }

    // Glyphs in the current colours on rows 7-9; a digit outside 0-9 draws
    // nothing. The cursor ends at column 1 of the row below the glyph.
    void drawDigitGlyph(int digit, int column);
    void drawDigitPair(int tens, int units, int column);
    // splitDecimal, then drawDigitPair.
    void drawDecimal(int16_t value, int column);
    // The same in the digits' colour.
    void showDecimal(int16_t value, int column);

    // tens = value / 10, units = value % 10 (truncating, sign of the value).
    static DigitPair splitDecimal(int16_t value);
    // tens = high four bits, units = low four bits; its value is bcdToDecimal's.
    static DigitPair splitBcd(int16_t bcd) { return DigitPair::fromBcd(bcd); }
    static int16_t bcdToDecimal(int16_t bcd);

    void showIdleTime();
    void showDiscTotals();
    void updatePositionDisplay();
    // Frames the drive plays, from the last Q report on, before anything
    // updatePositionDisplay shows can change: the next whole second of the
    // time shown, the ruler's next minute, the next track's start, the end
    // of the play. At least one. An index change inside a track cannot be
    // foreseen; it shows with the next second.
    int32_t framesUntilChange() const;
    void cycleTimeMode();
    void toggleTrackScale();
    // The mark left of the track digits while the drive is busy: red, yellow
    // before the disc's tracks are known, lit before its audio is.
    void showActivityDiamond();
    void hideActivityDiamond();

private:
    void showControlIndicators();
    void takeTrackLengths();

    Display& display_;
    const ScreenColours& colours_;
    KeyPanel& keyPanel_;
    const DiscState& disc_;
    const PlayPosition& playPosition_;
    const IoctlQueries& ioctlQueries_;
};

}  // namespace talv
