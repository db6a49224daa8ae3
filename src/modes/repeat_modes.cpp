/*
 * Runs track and section repeat: the keys change the mode and the marks, the panels show them, and
 * restartForRepeat starts the tracks or the section again. cycleRepeatMode and toggleSectionRepeat
 * let repeatKeyStep and sectionKeyStep choose the next state, then carry it out on the shared
 * repeat state, the screen and the play position. The panel's state is read-only here and is
 * changed through the key panel, so a method that draws by the current panel must run after the
 * panel is set.
 */
#include "modes/repeat_modes.h"

#include <algorithm>

#include "platform/dos/cd_time.h"
#include "platform/dos/request_protocol.h"

#include "disc/play_position.h"
#include "modes/repeat_steps.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"
#include "screen/screens.h"

namespace talv {

namespace {
using C = Colours;

// The right box: the time panel and the empty box share it; the track
// panel is a narrower box inside it.
constexpr int RIGHT_BOX_COLUMN = 57;
// Columns 57 to 78. The time panel's heading is 22 characters too, so removeRepeatPanel can blank
// it with this width.
constexpr int RIGHT_BOX_WIDTH = 22;
constexpr int TRACK_BOX_COLUMN = 60;
constexpr int TRACK_BOX_WIDTH = 17;
constexpr int BEGIN_VALUE_COLUMN = 60;
constexpr int FINISH_VALUE_COLUMN = 75;
constexpr int TRACK_VALUE_COLUMN = 64;
constexpr int MARKER_CAP_COLUMN = 57;
constexpr int SECTION_BAR_GLYPH = 22;

// Frames are dropped, so 3:20 with any frame counts as 200.
int wholeSeconds(const MsfTime& t) { return 60 * t.minute + t.second; }
}  // namespace

int16_t RepeatModes::reportedTrack() const { return the.state.report.position.track.value(); }

// In track repeat the key picks a track and leaves the finish of the range alone. In the other
// modes it moves the time mark, brings up the time panel if it is not there, and hands the new
// section to the play position.
void RepeatModes::setBeginMark()
{
    PlayPosition& position = the.playPosition;
    if (repeat_.repeatMode == RepeatMode::TrackRepeat) {
        repeat_.repeatBeginTrack = reportedTrack();
        position.setTrackRange(repeat_.repeatBeginTrack, position.trackRangeLast());
        showRepeatTracks();
        return;
    }
    moveBeginMark(position.reportedDiscTime());
    if (the.state.panel.repeatPanel != RepeatPanel::TimePanel) showTimePanel();
    showSectionMarks();
    position.setPlayRange(position.sectionMarks);
}

void RepeatModes::moveBeginMark(const MsfTime& begin)
{
    PlayPosition& position = the.playPosition;
    // Frames are not compared: a finish in the same second goes too.
    MsfRange marks = position.sectionMarks;
    // With the finish at 10:05:60 and a new begin at 10:05:10, both count as 605 seconds, so the
    // finish goes to the end of the disc although its frame is later.
    if (wholeSeconds(marks.end) <= wholeSeconds(begin)) marks.end = position.discRange.end;
    marks.start = begin;
    position.setSectionMarks(marks);
}

// The mirror of setBeginMark, with the time mark's rule worked out in place rather than in a
// method of its own.
void RepeatModes::setFinishMark()
{
    PlayPosition& position = the.playPosition;
    if (repeat_.repeatMode == RepeatMode::TrackRepeat) {
        repeat_.repeatFinishTrack = reportedTrack();
        position.setTrackRange(position.trackRangeFirst(), repeat_.repeatFinishTrack);
        showRepeatTracks();
        return;
    }
    const MsfTime finish = position.reportedDiscTime();
    MsfRange marks = position.sectionMarks;
    // A begin at 12:30 and a finish in that same second are 750 and 750, so the begin falls back
    // to the start of the disc and the section keeps some length.
    if (wholeSeconds(finish) <= wholeSeconds(marks.start)) marks.start = position.discRange.start;
    marks.end = finish;
    position.setSectionMarks(marks);
    if (the.state.panel.repeatPanel != RepeatPanel::TimePanel) showTimePanel();
    showSectionMarks();
    position.setPlayRange(position.sectionMarks);
}

void RepeatModes::cycleRepeatMode()
{
    PlayPosition& position = the.playPosition;
    repeat_.sectionPassCount = 0;
    // The step is worked out from the state before the bar is cleared. repeatKeyStep already
    // counts section repeat with a bar as normal play, and the block below brings the stored mode
    // into line with that before the action runs.
    const RepeatKeyStep step = repeatKeyStep(repeat_.repeatMode, repeat_.sectionBarState, the.state.panel.repeatPanel);
    if (step.barCleared) {
        events_.barRowCleared();
        repeat_.sectionBarState = SectionBar::None;
        if (repeat_.repeatMode == RepeatMode::SectionRepeat) repeat_.repeatMode = RepeatMode::Normal;
    }
    switch (step.action) {
    case RepeatKeyAction::RemovePanel: removeRepeatPanel(); return;
    case RepeatKeyAction::StartTrackRepeat:
        repeat_.repeatMode = RepeatMode::TrackRepeat;
        the.keyPanel.setMarkerColour(C::lightMagentaColour);
        // A range of 0 to 0 counts as not chosen yet and becomes the whole disc; a range set
        // earlier is kept.
        if (position.trackRangeFirst() == 0 && position.trackRangeLast() == 0)
            position.setTrackRange(the.state.disc.lowestTrack, the.state.disc.highestTrack);
        showTrackPanel();
        break;
    case RepeatKeyAction::StartSectionRepeat:
        repeat_.repeatMode = RepeatMode::SectionRepeat;
        the.keyPanel.setMarkerColour(C::lightCyanColour);
        position.setPlayRange(position.sectionMarks);
        // This draws the frame and the labels but no values, so showSectionMarks has to follow.
        showTimePanel();
        showSectionMarks();
        break;
    case RepeatKeyAction::BackToNormal:
        repeat_.repeatMode = RepeatMode::Normal;
        the.keyPanel.setMarkerColour(C::greenColour);
        repeat_.sectionBarState = SectionBar::None;
        removeRepeatPanel();
        break;
    }
    the.keyPanel.redrawPositionMarker();
}

// Without the time panel, and starting from normal play with no bar, the first press turns section
// repeat on and draws the bar, the second takes the bar away and the third returns to normal. With
// the time panel up the second press already ends it. Track repeat is left as it is.
void RepeatModes::toggleSectionRepeat()
{
    const bool timePanel = the.state.panel.repeatPanel == RepeatPanel::TimePanel;
    events_.barRowCleared();
    // The bar row stays blank when the bar is taken away.
    const SectionKeyStep step = sectionKeyStep(repeat_.repeatMode, repeat_.sectionBarState, timePanel);
    // Compared before the new mode is stored, so the marker changes colour only when the mode
    // does.
    if (step.mode != repeat_.repeatMode)
        the.keyPanel.setMarkerColour(step.mode == RepeatMode::SectionRepeat ? C::lightCyanColour : C::greenColour);
    repeat_.repeatMode = step.mode;
    repeat_.sectionBarState = step.bar;
    if (timePanel) drawMarkerCap();
    if (!timePanel && repeat_.repeatMode == RepeatMode::SectionRepeat && repeat_.sectionBarState == SectionBar::None)
        drawSectionBar();
    the.keyPanel.redrawPositionMarker();
}

void RepeatModes::drawSectionBar()
{
    const MsfRange& marks = the.playPosition.sectionMarks;
    // One column stands for one minute: a section from 3:10 to 7:45 fills columns 4 to 8. The
    // right end stops at column 80, and a finish minute before the begin draws nothing.
    const int first = marks.start.minute + 1;
    const int last = std::min(marks.end.minute + 1, 80);
    Display& d = the.display;
    d.setColour(C::textColour, C::backColour);
    for (int column = first; column <= last; ++column) d.printAt(STATUS_ROW, column, chr(SECTION_BAR_GLYPH));
    // Counted as drawn even when the finish minute lies before the begin.
    repeat_.sectionBarState = SectionBar::Drawn;
}

void RepeatModes::drawMarkerCap()
{
    the.display.setColour(the.state.panel.positionMarkerColour, C::textColour);
    the.display.printAt(INDICATOR_ROW, MARKER_CAP_COLUMN, MARKER_GLYPH);
}

void RepeatModes::showTrackPanel()
{
    Display& d = the.display;
    // The track box covers columns 60 to 76 and would leave the edges of a wider panel standing.
    // The removal also sets the panel to None, so it must come before setRepeatPanel below.
    if (the.state.panel.repeatPanel == RepeatPanel::TimePanel || the.state.panel.driveListShown) removeRepeatPanel();
    the.keyPanel.setKeepDriveList(false);
    the.screens.drawInfoBox(TRACK_BOX_COLUMN, TRACK_BOX_WIDTH);
    d.setColour(the.state.colours.digitColour, C::backColour);
    d.printAt(DIGIT_TOP_ROW, 62, "Track  Repeat");
    d.printAt(DIGIT_TOP_ROW + 1, 69, "Begin");
    d.printAt(DIGIT_TOP_ROW + 2, 69, "Finish");
    the.keyPanel.setRepeatPanel(RepeatPanel::TrackPanel);
    showRepeatTracks();
}

void RepeatModes::showTimePanel()
{
    Display& d = the.display;
    // Set before showRepeatKeys, which picks the key caps by the current panel.
    the.keyPanel.setRepeatPanel(RepeatPanel::TimePanel);
    the.keyPanel.setKeepDriveList(false);
    showRepeatKeys();
    // The bar row is blanked; the bar counts as drawn still.
    if (repeat_.sectionBarState == SectionBar::Drawn) events_.barRowCleared();
    the.screens.drawInfoBox(RIGHT_BOX_COLUMN, RIGHT_BOX_WIDTH);
    d.setColour(C::inkAttribute, C::paperAttribute);
    d.printAt(HEADER_ROW, RIGHT_BOX_COLUMN, " Begin  Repeat  Finish");
    d.setColour(the.state.colours.digitColour, C::backColour);
    d.printAt(DIGIT_TOP_ROW, 65, "Minute");
    d.printAt(DIGIT_TOP_ROW + 1, 65, "Second");
    d.printAt(DIGIT_TOP_ROW + 2, 65, "Frame");
}

void RepeatModes::removeRepeatPanel()
{
    Display& d = the.display;
    // Set first, so that showRepeatKeys at the end takes its branch for no panel and gives the
    // soft keys back.
    the.keyPanel.setRepeatPanel(RepeatPanel::None);
    the.keyPanel.markDriveListGone();
    events_.repeatPanelGone();
    // The heading row's paper, as the main screen laid it.
    d.setColour(C::backColour, C::paperAttribute);
    d.printAt(HEADER_ROW, RIGHT_BOX_COLUMN, spaces(RIGHT_BOX_WIDTH));
    the.screens.drawInfoBox(RIGHT_BOX_COLUMN, RIGHT_BOX_WIDTH);
    // The caps are only drawn over once the drive picture has stood; the
    // soft keys follow the panel also when the picture was erased since.
    if (the.state.picture.placed) showRepeatKeys();
}

void RepeatModes::showRepeatTracks()
{
    // In another mode the numbers would land among the time panel's labels.
    if (repeat_.repeatMode != RepeatMode::TrackRepeat) return;
    Display& d = the.display;
    d.setColour(the.state.colours.digitColour, C::backColour);
    d.placeCursor(DIGIT_TOP_ROW + 1, TRACK_VALUE_COLUMN);
    d.printNumberFormatted(repeat_.repeatBeginTrack, 2);
    d.placeCursor(DIGIT_TOP_ROW + 2, TRACK_VALUE_COLUMN);
    d.printNumberFormatted(repeat_.repeatFinishTrack, 2);
}

void RepeatModes::showSectionMarks()
{
    Display& d = the.display;
    const MsfRange& marks = the.playPosition.sectionMarks;
    d.setColour(the.state.colours.digitColour, C::backColour);
    // Writes one mark downwards, beside the labels Minute, Second and Frame: 3:20:15 puts 3, 20
    // and 15 on three rows.
    auto column = [&](int at, const MsfTime& t) {
        const int16_t values[] = {t.minute, t.second, t.frame};
        for (int i = 0; i < 3; ++i) {
            d.placeCursor(DIGIT_TOP_ROW + i, at);
            d.printNumberFormatted(values[i], 2);
        }
    };
    column(BEGIN_VALUE_COLUMN, marks.start);
    column(FINISH_VALUE_COLUMN, marks.end);
}

void RepeatModes::redrawPanel()
{
    switch (the.state.panel.repeatPanel) {
    case RepeatPanel::TrackPanel:
        showTrackPanel();  // with the tracks in it
        break;
    case RepeatPanel::TimePanel:
        showTimePanel();
        showSectionMarks();
        break;
    case RepeatPanel::None: break;
    }
}

// Must be called in track or section repeat, since anything but track repeat is treated as a
// section.
bool RepeatModes::restartForRepeat()
{
    PlayPosition& position = the.playPosition;
    if (repeat_.repeatMode == RepeatMode::TrackRepeat) {
        position.playTrackRange(repeat_.repeatBeginTrack, repeat_.repeatFinishTrack);
        return false;
    }
    position.setPlayRange(position.sectionMarks);
    position.playRangeNow();
    // Calls 1 to 32 after a reset return false. The 33rd has also started the section by now, but
    // then sets the mode to normal and returns true.
    ++repeat_.sectionPassCount;
    // Left alone for hours, the section is not played for ever.
    if (repeat_.sectionPassCount <= SECTION_PASS_LIMIT) return false;
    repeat_.repeatMode = RepeatMode::Normal;
    return true;
}

void RepeatModes::showRepeatKeys()
{
    Display& d = the.display;
    if (the.state.panel.repeatPanel == RepeatPanel::None) {
        events_.softKeysFreed();
        d.setColour(C::backColour, C::textColour);
        the.keyPanel.drawMarkKeys();
        the.keyPanel.clearTrackForward();
        return;
    }
    events_.softKeysTaken();
    d.setColour(C::backColour, C::textColour);
    // Three cells are blanked because the text that follows is two characters and would leave the
    // third cell as it was.
    d.printAt(INDICATOR_ROW, 62, spaces(3));
    d.printAt(INDICATOR_ROW, 62, chr(179) + chr(27));
    d.setColour(the.state.panel.positionMarkerColour);
    d.printAt(INDICATOR_ROW, MARKER_CAP_COLUMN, MARKER_GLYPH + " ");
}

}  // namespace talv
