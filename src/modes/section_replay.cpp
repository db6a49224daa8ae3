/*
 * Plays the marked section again on request, either at once or as play-sleep, which beeps, starts
 * the section and then waits. replaySection sets the range first and then picks one of the two
 * ways. The playSleepAvailable flag links the methods: togglePlaySleep sets it, replaySection
 * reads it, and playSleep uses it up.
 */
#include "modes/section_replay.h"

#include <cmath>

#include "platform/dos/cd_time.h"

#include "disc/play_position.h"
#include "modes/repeat_modes.h"
#include "screen/colours.h"
#include "screen/display.h"

namespace talv {

namespace {
using C = Colours;

constexpr int SLEEP_COLUMN = 55;
constexpr int SLEEP_SECONDS_COLUMN = 65;
constexpr int MARKER_CAP_COLUMN = 57;
constexpr int AVAILABLE_COLUMN = 58;
}  // namespace

int32_t SectionReplay::shownSleepSeconds(int32_t playLength)
{
    // The default rounding mode takes ties to the even neighbour.
    return int32_t(std::nearbyint(double(playLength) / double(FRAMES_PER_SECOND)));
}

void SectionReplay::togglePlaySleep(RepeatMode mode)
{
    // Flipped first, then taken back unless section repeat and the time panel are both there. Any
    // outcome but an offer reports the withdrawal.
    playSleepAvailable = !playSleepAvailable;
    if (playSleepAvailable && mode == RepeatMode::SectionRepeat &&
        the.state.panel.repeatPanel == RepeatPanel::TimePanel) {
        the.display.setColour(C::textColour, C::backColour);
        the.display.printAt(STATUS_ROW, AVAILABLE_COLUMN, "Play Sleep Available");
        return;
    }
    events_.playSleepWithdrawn();
    playSleepAvailable = false;
}

bool SectionReplay::replaySection(RepeatMode mode)
{
    PlayPosition& position = the.playPosition;
    position.setPlayRange(position.sectionMarks);
    // In normal play the replay runs on to the end of the disc.
    if (mode == RepeatMode::Normal) position.setPlayRangeEnd(position.discRange.end);
    // Kept in a constant because playSleep clears the flag, and the return value must tell how
    // this replay began.
    const bool atOnce = !playSleepAvailable || mode != RepeatMode::SectionRepeat;
    if (atOnce)
        position.playRangeNow();
    else
        playSleep(mode);
    return atOnce;
}

void SectionReplay::playSleep(RepeatMode mode)
{
    Display& d = the.display;
    PlayPosition& position = the.playPosition;
    d.setColour(C::alertColour, C::textColour);
    d.printAt(INDICATOR_ROW, MARKER_CAP_COLUMN, MARKER_GLYPH);
    events_.sleepStarting();
    d.setColour(C::textColour, C::backColour);
    d.printAt(PROMPT_ROW, SLEEP_COLUMN, " Sleeping: " + repeatChar(4, 249) + " Secs ");
    // Three short beeps a second apart, then the section.
    d.playTone(BEEP_HERTZ, BEEP_TICKS);
    for (int beep = 0; beep < 2; ++beep) {
        d.sleepSeconds(1);
        d.playTone(BEEP_HERTZ, BEEP_TICKS);
    }
    position.playRangeNow();
    int32_t seconds = shownSleepSeconds(position.playLength);
    d.setColour(C::textColour, C::backColour);
    d.placeCursor(PROMPT_ROW, SLEEP_SECONDS_COLUMN);
    d.printNumber(seconds);
    // Raised after printing, so a section of 90 frames, at 75 a second, shows 1 but sleeps 2
    // seconds.
    if (seconds < MINIMUM_SLEEP_SECONDS) seconds = MINIMUM_SLEEP_SECONDS;
    // Nothing else runs meanwhile; a key ends the wait early.
    d.sleepSeconds(double(seconds));
    events_.sleepOver();
    d.setColour(the.state.colours.digitColour, C::backColour);
    // The sleeping line is 11 + 4 + 6 = 21 characters, so this blanks all of it.
    d.printAt(PROMPT_ROW, SLEEP_COLUMN, spaces(21));
    // Play-sleep is withdrawn after one use.
    togglePlaySleep(mode);
    // The marker was drawn in the alert colour for the sleep and gets its own colour back.
    d.setColour(the.state.panel.positionMarkerColour, C::textColour);
    d.printAt(INDICATOR_ROW, MARKER_CAP_COLUMN, MARKER_GLYPH);
}

}  // namespace talv
