/*
 * Takes a newly found disc from closed tray to playable range. Each poll runs the steps in order
 * and gives up at the first that reports false, so a later poll starts again from the tray. The
 * old disc is forgotten before the new table is read, but the place where the drive was playing is
 * saved in the section marks first. The last step uses that mark to resume an interrupted play,
 * then sets range and marks to the start of the new disc.
 */
#include "playback/disc_poll.h"
#include <algorithm>

#include "platform/dos/cd_time.h"

#include "device/ioctl_queries.h"
#include "disc/play_position.h"
#include "disc/table_of_contents.h"
#include "drives/disc_loading.h"
#include "screen/colours.h"
#include "screen/display.h"

namespace talv {

void DiscPoll::pollDisc()
{
    the.discLoading.checkDiscOnce();
    if (the.state.loading.discReady) return;
    if (!showTrayIn()) return;
    forgetLastDisc();
    if (!readDiscInfo() || !readTrackTable()) return;
    takeDiscRange();
}

// Tests the picture twice because drawing it may change whether it is shown. With an eject
// pending, one call sleeps two seconds in all and returns false, which ends the poll before the
// old disc is forgotten.
bool DiscPoll::showTrayIn()
{
    DiscLoading& loading = the.discLoading;
    if (!the.state.picture.shown) loading.drawDrivePicture();
    loading.forgetInsertPicture();
    if (the.state.picture.shown) loading.showTrayIn();
    if (!the.state.loading.ejectPending) return true;
    // The tray line blinks while the disc waits to be taken or accepted.
    the.display.sleepSeconds(1);
    loading.showTrayWaiting();
    the.display.sleepSeconds(1);
    return false;
}

void DiscPoll::forgetLastDisc()
{
    DiscLoading& loading = the.discLoading;
    events_.discFound();
    loading.lockDoor();
    the.playPosition.resetPlayRange();
    loading.checkMediaChange();
    // Has to run before takeDiscRange replaces the disc range: it copies the old range into the
    // section marks, and the mark's start later decides whether play resumes.
    captureSectionStart();
    loading.clearDiscDisplay();
    events_.newDiscComing();
    the.tableOfContents.clearDiscTotals();
    events_.discTotalsCleared();
}

bool DiscPoll::readDiscInfo()
{
    DiscLoading& loading = the.discLoading;
    int spinUpSeconds = 0;
    // The callback gets 0 on its first call, then 1, 2 and so on. A failed read rejects the disc
    // but does not return: the status query and the eject test below still run.
    if (!the.tableOfContents.readDiscInfo([&] { return loading.waitForSpinUp(spinUpSeconds++); }))
        loading.rejectDisc();
    the.ioctlQueries.readStatusForDisc();
    if (protocol::requestFailed(the.state.request.requestStatus)) {
        events_.discUnanswered();
        loading.clearDiscDisplay();
        return false;
    }
    events_.driveAnswers();
    if (the.state.loading.ejectPending) {
        events_.discToCheck();
        return false;
    }
    // Zero tracks ends the poll here, before markDiscReady is called.
    return the.state.disc.highestTrack != 0;
}

bool DiscPoll::readTrackTable()
{
    const DiscState& disc = the.state.disc;
    // The reported length stops at minute 79, so a lead-out at 82 minutes is passed on as 79;
    // takeDiscLength below gets the full time.
    events_.discLengthRead(std::min<int16_t>(disc.leadOut.minute, 79));
    the.discLoading.markDiscReady();
    the.playPosition.takeDiscLength(disc.leadOut);
    // A table whose tracks cannot be read is an unreadable disc: nothing of
    // it can be played.
    if (the.tableOfContents.readTrackTable()) return true;
    the.discLoading.rejectDisc();
    return false;
}

void DiscPoll::takeDiscRange()
{
    const DiscState& disc = the.state.disc;
    PlayPosition& position = the.playPosition;
    if (disc.discHasData) drawTrackDots(the.state.input.keyCommand == "~");
    events_.audioTracksRead();
    position.setTrackRange(disc.firstAudioTrack, disc.lastAudioTrack);
    position.takeDiscRange({position.row(disc.lowestTrack).start, disc.leadOut});
    // The channel mode stays: the routing is the drive's, and it keeps it.
    events_.discRangeSet();
    // The mark was set by captureSectionStart. A start within minute 0 counts as no interrupted
    // play.
    if (position.sectionMarks.start.minute > 0) {
        // A play the read interrupted goes on from where the drive was.
        position.setPlayRangeStart(position.sectionMarks.start);
        if (disc.audioStopIssued) position.playRangeNow();
    }
    position.setPlayRangeStart(position.discRange.start);
    position.setSectionMarks({position.discRange.start, position.sectionMarks.end});
}

// Starts from the whole disc range and moves only the begin when the drive is playing: at 12:30
// the marks become 12:30 to the end of the range. When it is not playing, both ends stay.
void DiscPoll::captureSectionStart()
{
    PlayPosition& position = the.playPosition;
    position.setSectionMarks(position.discRange);
    position.readPosition();
    if (protocol::requestPlaying(the.state.request.requestStatus))
        position.setSectionMarks({position.reportedDiscTime(), position.sectionMarks.end});
}

void DiscPoll::drawTrackDots(bool numbers)
{
    const DiscState& disc = the.state.disc;
    Display& d = the.display;
    d.setColour(Colours::dimColour, Colours::backColour);
    for (int t = disc.lowestTrack; t <= disc.highestTrack && t <= 99; ++t) {
        const TrackRow& row = the.playPosition.row(t);
        // The CONTROL nibble is the dot's colour.
        int colour = (row.control & 0xF0) / 16;
        // Control 0x41 gives colour 4; 0x01 gives 0, which is replaced by the dim colour.
        d.setColour(colour > 0 ? colour : Colours::dimColour);
        int column = row.start.minute + 1;
        // A disc longer than 79 minutes would put dots past the last column.
        if (column < 1 || column > 80) continue;
        d.placeCursor(STATUS_ROW, column);
        d.printText(".");
        if (!numbers) continue;
        // A number is printed only where it fits before the next dot. From minute 10, one digit
        // needs the next track at minute 12 or later and two digits need 13. For the highest track
        // this reads the row after it.
        int nextMinute = the.playPosition.row(t + 1).start.minute;
        if (t < 10 && nextMinute > row.start.minute + 1) d.printNumberFormatted(t, 1);
        if (t >= 10 && nextMinute > row.start.minute + 2) d.printNumberFormatted(t, 2);
    }
}

}  // namespace talv
