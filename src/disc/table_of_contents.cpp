#include "disc/table_of_contents.h"
#include <algorithm>

#include "platform/dos/cd_time.h"

#include "device/drive_commands.h"

namespace talv {

using namespace protocol;

bool TableOfContents::readDiscInfo(const std::function<bool()>& waitWhileNotReady)
{
    Mscdex& m = mscdex_;
    disc_.attemptCounter = 0;
    disc_.audioStopIssued = false;
    for (;;) {
        disc_.lowestTrack = 0;
        disc_.highestTrack = 0;
        events_.discInfoAsked();
        events_.driveBusy();
        RequestResult r = m.sendControlBlock(IoctlInput::AudioDiskInfo);
        disc_.lowestTrack = m.transfer(block::DISK_FIRST_TRACK);
        disc_.highestTrack = m.transfer(block::DISK_LAST_TRACK);
        disc_.leadOut.frame = m.transfer(block::DISK_LEAD_OUT);
        disc_.leadOut.second = m.transfer(block::DISK_LEAD_OUT + 1);
        disc_.leadOut.minute = m.transfer(block::DISK_LEAD_OUT + 2);
        if (!r.failed()) return true;
        events_.driveIdle();
        // A disc that is still spinning up is not an unreadable one.
        bool spinningUp = r.error == code(DriverError::NotReady) && !r.busy();
        if (spinningUp && waitWhileNotReady && waitWhileNotReady()) continue;
        if (disc_.attemptCounter == 0) {
            disc_.attemptCounter = 1;
        } else if (disc_.attemptCounter == 1) {
            disc_.attemptCounter = 2;
            // A drive that is playing may refuse the query until it stops.
            driveCommands_.stopAudio();
        } else {
            return false;
        }
    }
}

RequestResult TableOfContents::readTrackInfo(int track)
{
    Mscdex& m = mscdex_;
    // After a failure the table stops: nothing more is asked.
    if (requestFailed(m.lastRequest().requestStatus)) return {m.lastRequest().requestStatus, 0};
    return m.sendControlBlock(IoctlInput::AudioTrackInfo, track);
}

bool TableOfContents::buildTrackTable()
{
    Mscdex& m = mscdex_;
    disc_.discHasData = false;
    disc_.discHasAudio = false;
    disc_.firstDataTrack = disc_.lastDataTrack = disc_.firstAudioTrack = disc_.lastAudioTrack = 0;
    events_.driveBusy();
    if (disc_.highestTrack == 0) return false;
    // Track numbers come from the drive; the table has rows 0-100 and the
    // lead-out needs the row after the last track, so tracks stop at 99.
    int last = std::min<int>(disc_.highestTrack, 99);
    for (int t = disc_.lowestTrack; t <= last; ++t) {
        if (readTrackInfo(t).failed()) break;
        if (t < 0) continue;
        TrackRow& row = disc_.trackTable[size_t(t)];
        row.start.minute = m.transfer(block::TRACK_START + 2);
        row.start.second = m.transfer(block::TRACK_START + 1);
        row.start.frame = m.transfer(block::TRACK_START);
        row.control = m.transfer(block::TRACK_CONTROL);
        if (isDataTrackControl(row.control)) {
            disc_.discHasData = true;
            if (disc_.firstDataTrack == 0) disc_.firstDataTrack = int16_t(t);
            disc_.lastDataTrack = int16_t(t);
        } else {
            disc_.discHasAudio = true;
            if (disc_.firstAudioTrack == 0) disc_.firstAudioTrack = int16_t(t);
            disc_.lastAudioTrack = int16_t(t);
        }
    }
    if (requestFailed(m.lastRequest().requestStatus)) {
        driveCommands_.stopAudio();
        return false;
    }
    disc_.trackTable[size_t(last + 1)].start = disc_.leadOut;
    events_.tracksKnown();
    for (int t = std::max<int>(disc_.lowestTrack, 0); t <= last; ++t) {
        TrackRow& row = disc_.trackTable[size_t(t)];
        const TrackRow& next = disc_.trackTable[size_t(t + 1)];
        // Frames are left out, so a length may be a second off.
        row.lengthSeconds = int16_t((next.start.minute - row.start.minute) * 60 - row.start.second + next.start.second);
        // The product is formed in 16 bits, as the scale arithmetic expects:
        // a track over 3276 seconds gives a divisor that is not positive.
        int16_t product = int16_t(row.lengthSeconds * 10);
        row.scaledLength = int16_t(product / 74);
    }
    events_.driveIdle();
    return true;
}

bool TableOfContents::readTrackTable()
{
    for (int attempt = 0; attempt < 3; ++attempt)
        if (buildTrackTable()) return true;
    return false;
}

} // namespace talv
