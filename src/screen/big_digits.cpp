#include "screen/big_digits.h"

#include <algorithm>
#include <string>

#include "platform/dos/cd_time.h"

#include "device/ioctl_queries.h"
#include "disc/play_position.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"
#include "state/disc_state.h"
#include "state/screen_flags.h"

namespace talv {

namespace {
std::string glyphRow(const DigitGlyph& glyph, int row)
{
    const auto& codes = glyph[size_t(row)];
    return std::string{char(codes[0]), char(codes[1]), char(codes[2])};
}
}  // namespace

void BigDigits::drawDigitGlyph(int digit, int column)
{
    if (digit < 0 || digit > 9) return;
    const DigitGlyph& glyph = DIGIT_GLYPHS[size_t(digit)];
    Display& d = display_;
    d.placeCursor(DIGIT_TOP_ROW, column);
    d.printLine(glyphRow(glyph, 0));
    d.placeCursor(Display::KEEP, column);
    d.printLine(glyphRow(glyph, 1));
    d.placeCursor(Display::KEEP, column);
    d.printLine(glyphRow(glyph, 2));
}

void BigDigits::drawDigitPair(int tens, int units, int column)
{
    drawDigitGlyph(tens, column);
    drawDigitGlyph(units, column + 4);
}

void BigDigits::showDecimal(int16_t value, int column)
{
    display_.setColour(colours_.digitColour, Colours::backColour);
    drawDecimal(value, column);
}

void BigDigits::drawDecimal(int16_t value, int column)
{
    const DigitPair digits = splitDecimal(value);
    drawDigitPair(digits.tens, digits.units, column);
}

DigitPair BigDigits::splitDecimal(int16_t value)
{
    // C++ division truncates toward zero and the remainder keeps the sign of
    // the value, so a negative value yields digits that draw nothing.
    return {int16_t(value / 10), int16_t(value % 10)};
}

int16_t BigDigits::bcdToDecimal(int16_t bcd)
{
    // Below 10 the byte is its own value, whatever its sign.
    return bcd < 10 ? bcd : int16_t(fromBcd(bcd));
}

void BigDigits::showIdleTime()
{
    display_.setColour(colours_.digitColour + Colours::BLINK, Colours::backColour);
    for (int column : {TRACK_CELL, INDEX_CELL, MINUTE_CELL, SECOND_CELL}) drawDigitPair(0, 0, column);
}

void BigDigits::showDiscTotals()
{
    Display& d = display_;
    const DiscState& disc = disc_;
    d.setColour(colours_.digitColour, Colours::backColour);
    d.placeCursor(7, 46);
    d.printNumberFormatted(disc.highestTrack, 2);
    d.placeCursor(8, 46);
    d.printNumberFormatted(disc.leadOut.minute, 2);
    d.placeCursor(9, 46);
    d.printNumberFormatted(disc.leadOut.second, 2);

    drawDecimal(disc.highestTrack, TRACK_CELL);
    drawDigitPair(0, 0, INDEX_CELL);
    drawDecimal(disc.leadOut.minute, MINUTE_CELL);
    drawDecimal(disc.leadOut.second, SECOND_CELL);
    keyPanel_.lightRulerMinutes();
}

void BigDigits::showControlIndicators()
{
    Display& d = display_;
    using namespace protocol;
    const int16_t control = ioctlQueries_.qChannel().control;
    d.setColour(Colours::litColour, Colours::backColour);
    d.printAt(7, 5, " ");
    d.printAt(9, 5, (control & CONTROL_COPY_PERMITTED) ? DOT_GLYPH : std::string(" "));
    // Four-channel audio alone shows nothing.
    switch (control & (CONTROL_FOUR_CHANNEL | CONTROL_DATA | CONTROL_PRE_EMPHASIS)) {
    case CONTROL_PRE_EMPHASIS: d.printAt(7, 5, DOT_GLYPH); break;
    case CONTROL_DATA: d.printAt(7, 5, "*"); break;
    case CONTROL_FOUR_CHANNEL | CONTROL_DATA: d.printAt(7, 5, chr(240)); break;
    default: break;
    }
}

void BigDigits::takeTrackLengths()
{
    // A lead-out report (track byte 0xAA reads as 110) or any other number
    // beyond the table keeps the lengths of the last real track.
    const auto& table = disc_.trackTable;
    if (currentTrack < 0 || size_t(currentTrack) >= table.size()) return;
    currentTrackSeconds = table[size_t(currentTrack)].lengthSeconds;
    currentScaleDivisor = table[size_t(currentTrack)].scaledLength;
}

void BigDigits::updatePositionDisplay()
{
    const PositionReport& q = ioctlQueries_.qChannel();
    showControlIndicators();
    display_.setColour(colours_.digitColour);

    if (q.track.bcd() != shownTrackBcd) {
        shownTrackBcd = q.track.bcd();
        currentTrack = q.track.value();
        drawDigitPair(q.track.tens, q.track.units, TRACK_CELL);
        takeTrackLengths();
    }
    drawDigitPair(q.index.tens, q.index.units, INDEX_CELL);

    if (timeMode == TimeMode::DiscRemaining) discElapsedSeconds = int16_t(q.discTime.minute * 60 + q.discTime.second);
    rulerMinute = q.discTime.minute > discMinutes ? discMinutes : q.discTime.minute;
    if (timeMode == TimeMode::TrackElapsed || timeMode == TimeMode::TrackRemaining)
        trackElapsedSeconds = int16_t(q.trackTime.minute * 60 + q.trackTime.second);

    int16_t minutes = 0, seconds = 0;
    switch (timeMode) {
    case TimeMode::TrackElapsed:
        minutes = q.trackTime.minute;
        seconds = q.trackTime.second;
        break;
    case TimeMode::TrackRemaining: {
        int16_t left = int16_t(currentTrackSeconds - trackElapsedSeconds);
        minutes = int16_t(left / 60);
        seconds = int16_t(left % 60);
        break;
    }
    case TimeMode::DiscElapsed:
        minutes = q.discTime.minute;
        seconds = q.discTime.second;
        break;
    case TimeMode::DiscRemaining: {
        int16_t left = int16_t(playPosition_.discSeconds - discElapsedSeconds);
        minutes = int16_t(left / 60);
        seconds = int16_t(left % 60);
        break;
    }
    }
    drawDecimal(seconds, SECOND_CELL);
    drawDecimal(minutes, MINUTE_CELL);

    if (trackTime && scaleOn) {
        // The product is formed wide: a report beyond the track's length
        // must not wrap to a negative place, it only pins the mark at 75.
        if (currentScaleDivisor > 0) {
            int32_t place = (int32_t(trackElapsedSeconds) * 10 + 5) / currentScaleDivisor;
            scalePosition = int16_t(place > 75 ? 75 : place);
        }
        if (scalePosition > 75) scalePosition = 75;
    }
    keyPanel_.moveScaleMark();
    keyPanel_.redrawPositionMarker();
}

int32_t BigDigits::framesUntilChange() const
{
    constexpr int32_t FRAMES = int32_t(FRAMES_PER_SECOND);
    const PositionReport& q = ioctlQueries_.qChannel();
    const int32_t head = PlayPosition::msfToFrames(playPosition_.reportedDiscTime());
    int32_t due = FRAMES;
    auto consider = [&](int32_t frames) {
        if (frames > 0 && frames < due) due = frames;
    };
    consider(FRAMES - q.discTime.frame);
    if (trackTime) {
        // In a pregap the track's time counts down to the track's start.
        const bool countingDown = q.index.value() == 0;
        consider(countingDown ? q.trackTime.frame + 1 : FRAMES - q.trackTime.frame);
    }
    const DiscState& disc = disc_;
    for (int t = std::max<int>(disc.lowestTrack, 1); t <= std::min<int>(disc.highestTrack, 99); ++t) {
        int32_t start = PlayPosition::msfToFrames(disc.trackTable[size_t(t)].start);
        if (start > head) {
            consider(start - head);
            break;
        }
    }
    // The last frame of the play: the drive is idle once it is heard.
    consider(playPosition_.playEndFrame() - 1 - head);
    return due;
}

void BigDigits::cycleTimeMode()
{
    timeMode = timeMode == TimeMode::DiscRemaining ? TimeMode::TrackElapsed : TimeMode(int16_t(timeMode) + 1);
    trackTime = timeMode == TimeMode::TrackElapsed || timeMode == TimeMode::TrackRemaining;
    remainingTime = timeMode == TimeMode::TrackRemaining || timeMode == TimeMode::DiscRemaining;
}

void BigDigits::toggleTrackScale()
{
    if (trackTime) {
        scaleOn = !scaleOn;
        return;
    }
    scaleOn = true;
    timeMode = TimeMode::TrackElapsed;
    trackTime = true;
    remainingTime = false;
}

void BigDigits::showActivityDiamond()
{
    Display& d = display_;
    const DiscState& disc = disc_;
    d.setColour(Colours::alertColour, Colours::backColour);
    if (disc.highestTrack == 0) d.setColour(Colours::yellowColour);
    if (disc.lastAudioTrack == 0) d.setColour(Colours::litColour);
    d.placeCursor(BOX_TOP_ROW + 2, 4);
    d.printText(MARKER_GLYPH);
}

void BigDigits::hideActivityDiamond()
{
    Display& d = display_;
    d.setColour(Display::KEEP, Colours::backColour);
    d.placeCursor(BOX_TOP_ROW + 2, 4);
    d.printText(" ");
}

}  // namespace talv
