#include "disc/table_of_contents.h"
#include <algorithm>

#include "core/player.h"

namespace {
// A data track has the data bit with neither four-channel nor pre-emphasis.
bool isDataControl(int control) { return (control & 0xD0) == 0x40; }
} // namespace

void TableOfContents::readDiscInfo()
{
    Mscdex& m = p.device;
    attemptCounter = 0;
    audioStopIssued = NO;
    for (;;) {
        lowestTrack = 0;
        highestTrack = 0;
        p.panel.clearPlay();
        showActivityDiamond();
        m.commandCode = 3;
        m.controlCode = 10;
        m.transferCount = 7;
        m.sendControlBlock();
        lowestTrack = m.transfer(1);
        highestTrack = m.transfer(2);
        leadOut.frame = m.transfer(3);
        leadOut.second = m.transfer(4);
        leadOut.minute = m.transfer(5);
        if (m.requestStatus <= 3) return;
        hideActivityDiamond();
        if (attemptCounter == 0) {
            attemptCounter = 1;
        } else if (attemptCounter == 1) {
            attemptCounter = 2;
            // A drive that is playing may refuse the query until it stops.
            p.commands.stopAudio();
        } else {
            p.loading.rejectDisc();
            return;
        }
    }
}

void TableOfContents::readTrackInfo(int track)
{
    Mscdex& m = p.device;
    if (m.requestStatus > 3) return;
    m.commandCode = 3;
    m.controlCode = 11;
    m.controlByte1 = int16_t(track);
    m.transferCount = 7;
    m.sendControlBlock();
}

void TableOfContents::buildTrackTable()
{
    Mscdex& m = p.device;
    discHasData = NO;
    discHasAudio = NO;
    firstDataTrack = lastDataTrack = firstAudioTrack = lastAudioTrack = 0;
    showActivityDiamond();
    if (highestTrack == 0) return;
    // Track numbers come from the drive; the table has rows 0-100 and the
    // lead-out needs the row after the last track, so tracks stop at 99.
    int last = std::min<int>(highestTrack, 99);
    for (int t = lowestTrack; t <= last; ++t) {
        readTrackInfo(t);
        if (m.requestStatus > 3) break;
        if (t < 0) continue;
        TrackRow& row = trackTable[size_t(t)];
        row.start.minute = m.transfer(4);
        row.start.second = m.transfer(3);
        row.start.frame = m.transfer(2);
        row.control = m.transfer(6);
        if (isDataControl(row.control)) {
            discHasData = YES;
            if (firstDataTrack == 0) firstDataTrack = int16_t(t);
            lastDataTrack = int16_t(t);
        } else {
            discHasAudio = YES;
            if (firstAudioTrack == 0) firstAudioTrack = int16_t(t);
            lastAudioTrack = int16_t(t);
        }
    }
    if (m.requestStatus > 3) {
        p.commands.stopAudio();
        return;
    }
    trackTable[size_t(last + 1)].start = leadOut;
    p.panel.colourDiscLine();
    for (int t = std::max<int>(lowestTrack, 0); t <= last; ++t) {
        TrackRow& row = trackTable[size_t(t)];
        const TrackRow& next = trackTable[size_t(t + 1)];
        // Frames are left out, so a length may be a second off.
        row.lengthSeconds = int16_t((next.start.minute - row.start.minute) * 60 - row.start.second + next.start.second);
        // The product is formed in 16 bits, as the scale arithmetic expects:
        // a track over 3276 seconds gives a divisor that is not positive.
        int16_t product = int16_t(row.lengthSeconds * 10);
        row.scaledLength = int16_t(product / 74);
    }
    hideActivityDiamond();
}

void TableOfContents::showActivityDiamond()
{
    Display& d = p.display;
    d.setColour(Colours::alertColour, Colours::backColour);
    if (highestTrack == 0) d.setColour(Colours::yellowColour);
    if (lastAudioTrack == 0) d.setColour(Colours::litColour);
    d.placeCursor(BOX_TOP_ROW + 2, 4);
    d.printText(MARKER_GLYPH);
}

void TableOfContents::hideActivityDiamond()
{
    Display& d = p.display;
    d.setColour(Display::KEEP, Colours::backColour);
    d.placeCursor(BOX_TOP_ROW + 2, 4);
    d.printText(" ");
}
