#include "playback/disc_poll.h"
#include <algorithm>

#include "platform/dos/cd_time.h"

#include "core/player.h"

namespace talv {

void DiscPoll::pollDisc()
{
    DiscLoading& loading = p.loading;
    TableOfContents& disc = p.disc;
    PlayPosition& position = p.position;
    Mscdex& m = p.device;
    Display& d = p.display;

    loading.checkDiscOnce();
    if (loading.discReady == 1) return;
    if (!loading.drivePictureShown) loading.drawDrivePicture();
    loading.insertPictureDrawn = 0;
    if (loading.drivePictureShown) loading.showTrayIn();
    if (loading.ejectPending) {
        // The tray line blinks while the disc waits to be taken or accepted.
        d.sleepSeconds(1);
        loading.drawTrayLine(Colours::alertColour);
        d.sleepSeconds(1);
        return;
    }
    p.repeat.repeatMode = Normal;
    loading.lockDoor();
    position.resetPlayRange();
    loading.checkMediaChange();
    captureSectionStart();
    loading.clearDiscDisplay();
    p.queue.clearQueue();
    p.queue.queueOn = 0;
    p.panel.shownRulerMinute = 0;
    p.transport.paused = 0;
    disc.leadOut.minute = 0;
    disc.leadOut.second = 0;
    disc.highestTrack = 0;
    p.digits.showIdleTime();
    if (!disc.readDiscInfo()) loading.rejectDisc();
    p.queries.readDeviceStatus();
    if (p.queries.deviceStatus.doorOpen) m.countLastRequestFailed();
    if (protocol::requestFailed(m.requestStatus)) {
        disc.hideActivityDiamond();
        loading.clearDiscDisplay();
        return;
    }
    if (loading.ejectPending) {
        p.messages.startMessage();
        d.printText(" Check Disc");
        return;
    }
    if (disc.highestTrack == 0) return;
    p.digits.discMinutes = std::min<int16_t>(disc.leadOut.minute, 79);
    p.digits.showDiscTotals();
    loading.discReady = 1;
    position.discSeconds = int16_t(disc.leadOut.minute * 60 + disc.leadOut.second);
    position.discEndFrame = int32_t(position.discSeconds) * int32_t(FRAMES_PER_SECOND) + disc.leadOut.frame - 1;
    disc.buildTrackTable();
    if (disc.discHasData) drawTrackDots();
    p.repeat.repeatBeginTrack = disc.firstAudioTrack;
    p.repeat.repeatFinishTrack = disc.lastAudioTrack;
    position.trackRangeLast = disc.lastAudioTrack;
    position.trackRangeFirst = disc.firstAudioTrack;
    position.discRange.start = position.row(disc.lowestTrack).start;
    position.discRange.end = disc.leadOut;
    position.sectionMarks.end = position.discRange.end;
    position.playRange.end = position.discRange.end;
    p.channels.channelMode = 0;
    p.colours.positionMarkerColour = Colours::greenColour;
    d.setColour(Colours::greenColour, Colours::backColour);
    d.printAt(RULER_ROW, 1, MARKER_GLYPH);
    if (position.sectionMarks.start.minute > 0) {
        // A play the read interrupted goes on from where the drive was.
        position.playRange.start = position.sectionMarks.start;
        if (disc.audioStopIssued) position.playRangeNow();
    }
    position.playRange.start = position.discRange.start;
    position.sectionMarks.start = position.discRange.start;
}

void DiscPoll::captureSectionStart()
{
    PlayPosition& position = p.position;
    position.sectionMarks = position.discRange;
    position.readPosition();
    if (protocol::requestPlaying(p.device.requestStatus)) {
        position.sectionMarks.start = position.reportedDiscTime();
    }
}

void DiscPoll::drawTrackDots()
{
    TableOfContents& disc = p.disc;
    Display& d = p.display;
    bool numbers = p.keys.keyCommand == "~";
    d.setColour(Colours::dimColour, Colours::backColour);
    for (int t = disc.lowestTrack; t <= disc.highestTrack && t <= 99; ++t) {
        const TrackRow& row = p.position.row(t);
        // The CONTROL nibble is the dot's colour.
        int colour = (row.control & 0xF0) / 16;
        d.setColour(colour > 0 ? colour : Colours::dimColour);
        int column = row.start.minute + 1;
        // A disc longer than 79 minutes would put dots past the last column.
        if (column < 1 || column > 80) continue;
        d.placeCursor(STATUS_ROW, column);
        d.printText(".");
        if (!numbers) continue;
        int nextMinute = p.position.row(t + 1).start.minute;
        if (t < 10 && nextMinute > row.start.minute + 1) d.printNumberFormatted(t, 1);
        if (t >= 10 && nextMinute > row.start.minute + 2) d.printNumberFormatted(t, 2);
    }
}

void DiscPoll::waitResetEnd()
{
    Display& d = p.display;
    d.placeCursor(STATUS_ROW, 5);
    d.setColour(Colours::textColour, Colours::backColour);
    d.beep();
    d.printLine("Wait Reset End");
    for (int i = 0; i < 4; ++i) p.position.waitOneSecond();
    p.messages.clearStatusLine();
}

} // namespace talv
