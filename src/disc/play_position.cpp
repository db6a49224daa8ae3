#include "disc/play_position.h"

#include <algorithm>
#include <cmath>

#include "platform/dos/cd_time.h"

#include "device/ioctl_queries.h"

namespace talv {

using namespace protocol;

namespace {
// A play ends this far before the lead-out at the latest.
constexpr int32_t END_GUARD_FRAMES = 33;
} // namespace

int32_t PlayPosition::msfToFrames(const MsfTime& t)
{
    // minute * 60 and second * 75 are 16-bit products, widened afterwards.
    int16_t minutes = int16_t(t.minute * int16_t(SECONDS_PER_MINUTE));
    int16_t seconds = int16_t(t.second * int16_t(FRAMES_PER_SECOND));
    return int32_t(minutes) * int32_t(FRAMES_PER_SECOND) + seconds + t.frame;
}

MsfTime PlayPosition::reportedDiscTime() const
{
    return ioctlQueries_.qChannel().discTime;
}

int32_t PlayPosition::playEndFrame() const
{
    // A play sent in HSG mode left the kept end a sector number.
    return mscdex_.addressingMode == AddressingMode::RedBook ? playEndAddress : playEndAddress + int32_t(HSG_OFFSET);
}

void PlayPosition::computeEndAddress()
{
    playEndAddress = msfToFrames(playRange.end);
    if (playEndAddress + END_GUARD_FRAMES > discEndFrame) playEndAddress = discEndFrame - END_GUARD_FRAMES;
}

PlayStart PlayPosition::convertAddresses(int32_t& startAddress) { return convertRange(startAddress, playEndAddress); }

PlayStart PlayPosition::convertRange(int32_t& startAddress, int32_t& endAddress) const
{
    if (mscdex_.addressingMode == AddressingMode::RedBook)
        return {playRange.start.frame, playRange.start.second, playRange.start.minute};
    startAddress -= int32_t(HSG_OFFSET);
    if (startAddress < 0) startAddress = 0;
    endAddress -= int32_t(HSG_OFFSET);
    if (endAddress < 0) endAddress = startAddress + 1;
    return {int16_t(startAddress & 255), int16_t((startAddress >> 8) & 255), int16_t((startAddress >> 16) & 255)};
}

std::optional<RequestResult> PlayPosition::sendRange(Command command)
{
    int32_t startAddress = msfToFrames(playRange.start);
    PlayStart start = convertAddresses(startAddress);
    // Kept even when the request is refused: play-sleep sleeps this long.
    playLength = playEndAddress - startAddress - 1;
    return sendChecked(command, start, playLength);
}

std::optional<RequestResult> PlayPosition::sendChecked(Command command, PlayStart start, int32_t sectors)
{
    if (sectors < 1) {
        events_.rangeRefused();
        return std::nullopt;
    }
    events_.driveBusy();
    return driveCommands_.sendPlayRequest(command, start, sectors);
}

void PlayPosition::playRangeNow()
{
    driveCommands_.stopAudio();
    keepRangeToAudio();
    computeEndAddress();
    sendRange(Command::PlayAudio);
    // The last request's status, even when the range was too short to send.
    constexpr int doneAndBusy = STATUS_DONE | STATUS_BUSY;
    if ((mscdex_.lastRequest().requestStatus & doneAndBusy) == doneAndBusy) events_.playing();
    readPosition();
    waitForPlayStart();
}

void PlayPosition::keepRangeToAudio()
{
    const DiscState& disc = disc_;
    if (!disc.discHasAudio || !disc.discHasData) return;
    int32_t start = msfToFrames(playRange.start);
    // Tracks in ascending order: a start moved past one data track may land
    // on the next.
    for (int t = std::max<int>(disc.lowestTrack, 1); t <= std::min<int>(disc.highestTrack, 99); ++t) {
        if (!hasDataBit(row(t).control)) continue;
        int32_t dataStart = msfToFrames(row(t).start);
        int32_t dataEnd = msfToFrames(row(t + 1).start);
        if (start >= dataStart && start < dataEnd) {
            playRange.start = row(t + 1).start;
            start = dataEnd;
        } else if (start < dataStart && msfToFrames(playRange.end) > dataStart) {
            playRange.end = row(t).start;
            return;
        }
    }
}

const TrackRow& PlayPosition::row(int track) const
{
    // Track numbers outside the table read its nearest row.
    if (track < 0) track = 0;
    if (track > 100) track = 100;
    return disc_.trackTable[size_t(track)];
}

void PlayPosition::setTrackRange(int16_t first, int16_t last)
{
    trackRangeFirst_ = first;
    trackRangeLast_ = last;
}

void PlayPosition::playTrackRange(int16_t first, int16_t last)
{
    setTrackRange(first, last);
    playTrackRange();
}

void PlayPosition::playTrackRange()
{
    const DiscState& disc = disc_;
    if (disc.discHasAudio && disc.discHasData) {
        if (disc.firstAudioTrack > trackRangeFirst_) trackRangeFirst_ = disc.firstAudioTrack;
        // A range that runs into the data tracks closing an enhanced disc
        // ends with the last audio track. Data tracks before the audio do
        // not move the end: a range of one track stays that track.
        if (disc.lastDataTrack > disc.lastAudioTrack && disc.lastDataTrack <= trackRangeLast_)
            trackRangeLast_ = disc.lastAudioTrack;
        int bound = trackRangeLast_;
        for (int counter = trackRangeFirst_; counter <= bound; ++counter) {
            if (hasDataBit(row(trackRangeFirst_ + 1).control)) trackRangeLast_ = int16_t(trackRangeFirst_ + 1);
            if (hasDataBit(row(trackRangeLast_).control)) --trackRangeLast_;
            if (trackRangeFirst_ > trackRangeLast_) break;
        }
        if (trackRangeFirst_ > trackRangeLast_) {
            events_.rangeRefused();
            return;
        }
    }
    playRange.start = row(trackRangeFirst_).start;
    playRange.end = row(trackRangeLast_ + 1).start;
    playRangeNow();
}

void PlayPosition::seekToRangeStart()
{
    if (events_.activityMarkWanted()) events_.driveBusy();
    driveCommands_.stopAudio();
    // A seek may go anywhere in the disc, wherever the last play ended: it
    // is checked against the disc's own end, and leaves the end kept from
    // that play as it was.
    int32_t startAddress = msfToFrames(playRange.start);
    int32_t discEnd = discEndFrame - END_GUARD_FRAMES;
    PlayStart start = convertRange(startAddress, discEnd);
    sendChecked(Command::Seek, start, discEnd - startAddress - 1);
    events_.driveIdle();
}

void PlayPosition::resetPlayRange() { playRange = discRange; }

void PlayPosition::setPlayRangeStartSecond(int16_t minute, int16_t second)
{
    playRange.start.minute = minute;
    playRange.start.second = second;
}

void PlayPosition::takeDiscLength(const MsfTime& leadOut)
{
    discSeconds = int16_t(leadOut.minute * 60 + leadOut.second);
    discEndFrame = int32_t(discSeconds) * int32_t(FRAMES_PER_SECOND) + leadOut.frame - 1;
}

void PlayPosition::takeDiscRange(const MsfRange& disc)
{
    discRange = disc;
    sectionMarks.end = discRange.end;
    playRange.end = discRange.end;
}

RequestResult PlayPosition::readPosition()
{
    // The drive gives a new sub-channel report with every frame it plays;
    // asked again at once it gives the same one.
    constexpr double NEXT_REPORT_SECONDS = 1.0 / FRAMES_PER_SECOND + 0.001;
    IoctlQueries& q = ioctlQueries_;
    QChannelRead r;
    for (int attempt = 0; attempt <= 100; ++attempt) {
        if (attempt > 0) platform_.sleepUntil(platform_.clock().now() + NEXT_REPORT_SECONDS);
        r = q.readQChannel();
        if (r.request.failed() || r.adr == ADR_POSITION) break;
        if (r.adr > ADR_POSITION) events_.otherReport(r.adr);
    }
    return r.request;
}

void PlayPosition::waitForPlayStart()
{
    // Times of this wait: the activity diamond goes out, and the drive models
    // are given their moment to start.
    constexpr double DIAMOND_OUT = 0.2, MOST_MODELS = 0.3, MODEL_5 = 0.5, LONGEST = 1.0;
    double t0 = platform_.timeOfDay();
    int16_t type = ioctlQueries_.driveModel.type;
    const double end = (type < 3 || type > 5) ? MOST_MODELS : type == 5 ? MODEL_5 : LONGEST;
    for (;;) {
        double elapsed = std::fabs(platform_.timeOfDay() - t0);
        if (elapsed > DIAMOND_OUT && events_.activityMarkWanted()) events_.driveIdle();
        events_.playStartWaiting();
        if (elapsed > MOST_MODELS && (type < 3 || type > 5)) break;
        if (elapsed > MODEL_5 && type == 5) break;
        if (elapsed >= LONGEST) break;
        // Keys typed meanwhile are flushed at the next step; one that ends
        // the program stays pending, so the wait must not end on keys.
        const double next = elapsed <= DIAMOND_OUT && events_.activityMarkWanted() ? DIAMOND_OUT : end;
        platform_.sleepUntil(platform_.timeOfDayDeadline(next - elapsed));
    }
    if (ioctlQueries_.readDeviceStatus().failed()) {
        platform_.holdSeconds(1);
        events_.playStartWaiting();
    }
}

void PlayPosition::waitForFrames(int32_t frames)
{
    // The report names the frame the head is in, anywhere inside it; the
    // margin makes a wake-up see the next one rather than a hair before it.
    constexpr double MARGIN_SECONDS = 0.002;
    platform_.waitForKey(platform_.clock().now() + double(frames) / FRAMES_PER_SECOND + MARGIN_SECONDS);
}

} // namespace talv
