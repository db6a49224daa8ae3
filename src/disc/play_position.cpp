#include "disc/play_position.h"

#include <cmath>

#include "platform/dos/cd_time.h"

#include "core/player.h"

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
    const auto& q = p.queries.qChannel;
    return {q[block::Q_DISC_MINUTE], q[block::Q_DISC_SECOND], q[block::Q_DISC_FRAME]};
}

void PlayPosition::computeEndAddress()
{
    playEndAddress = msfToFrames(playRange.end);
    if (playEndAddress + END_GUARD_FRAMES > discEndFrame) playEndAddress = discEndFrame - END_GUARD_FRAMES;
}

PlayStart PlayPosition::convertAddresses(int32_t& startAddress)
{
    if (p.device.addressingMode == AddressingMode::RedBook)
        return {playRange.start.frame, playRange.start.second, playRange.start.minute};
    startAddress -= int32_t(HSG_OFFSET);
    if (startAddress < 0) startAddress = 0;
    playEndAddress -= int32_t(HSG_OFFSET);
    if (playEndAddress < 0) playEndAddress = startAddress + 1;
    return {int16_t(startAddress & 255), int16_t((startAddress >> 8) & 255), int16_t((startAddress >> 16) & 255)};
}

std::optional<RequestResult> PlayPosition::sendRange(Command command)
{
    int32_t startAddress = msfToFrames(playRange.start);
    PlayStart start = convertAddresses(startAddress);
    int32_t sectors = playEndAddress - startAddress - 1;
    if (sectors < 1) {
        p.display.beep();
        return std::nullopt;
    }
    p.disc.showActivityDiamond();
    return p.commands.sendPlayRequest(command, start, sectors);
}

void PlayPosition::playRangeNow()
{
    p.commands.stopAudio();
    computeEndAddress();
    sendRange(Command::PlayAudio);
    // The last request's status, even when the range was too short to send.
    constexpr int doneAndBusy = STATUS_DONE | STATUS_BUSY;
    if ((p.device.requestStatus & doneAndBusy) == doneAndBusy) p.channels.showPlaying();
    readPosition();
    waitForPlayStart();
}

const TrackRow& PlayPosition::row(int track) const
{
    // Track numbers outside the table read its nearest row.
    if (track < 0) track = 0;
    if (track > 100) track = 100;
    return p.disc.trackTable[size_t(track)];
}

void PlayPosition::playTrackRange()
{
    TableOfContents& disc = p.disc;
    if (disc.discHasAudio && disc.discHasData) {
        if (disc.firstAudioTrack > trackRangeFirst) trackRangeFirst = disc.firstAudioTrack;
        if (disc.lastDataTrack <= trackRangeLast) trackRangeLast = disc.lastAudioTrack;
        int bound = trackRangeLast;
        for (int counter = trackRangeFirst; counter <= bound; ++counter) {
            if (hasDataBit(row(trackRangeFirst + 1).control)) trackRangeLast = int16_t(trackRangeFirst + 1);
            if (hasDataBit(row(trackRangeLast).control)) --trackRangeLast;
            if (trackRangeFirst > trackRangeLast) break;
        }
        if (trackRangeFirst > trackRangeLast) {
            p.display.beep();
            return;
        }
    }
    playRange.start = row(trackRangeFirst).start;
    playRange.end = row(trackRangeLast + 1).start;
    playRangeNow();
}

void PlayPosition::seekToRangeStart()
{
    p.slide.savedChannelMode = p.channels.channelMode;
    if (p.loading.drivePictureShown) p.disc.showActivityDiamond();
    p.commands.stopAudio();
    sendRange(Command::Seek);
    p.disc.hideActivityDiamond();
}

void PlayPosition::resetPlayRange() { playRange = discRange; }

void PlayPosition::readPosition()
{
    IoctlQueries& q = p.queries;
    for (int attempt = 0; attempt <= 100; ++attempt) {
        RequestResult r = q.readQChannel();
        int adr = q.qChannel[block::Q_CONTROL_ADR] & ADR_MASK;
        if (adr == ADR_POSITION) return;
        if (adr > ADR_POSITION && p.repeat.repeatMode == Normal) showQModeMark(adr);
        if (r.failed()) return;
    }
}

void PlayPosition::showQModeMark(int adr)
{
    Display& d = p.display;
    d.setColour(Colours::busyMarkColour, Colours::backColour);
    if (adr == ADR_CATALOGUE) d.printAt(RULER_ROW, 80, chr(240));
    if (adr == ADR_ISRC) d.printAt(RULER_ROW, 79, chr(240));
}

void PlayPosition::waitForPlayStart()
{
    double t0 = p.platform.timeOfDay();
    int16_t type = p.queries.driveModel.type;
    for (;;) {
        double elapsed = std::fabs(p.platform.timeOfDay() - t0);
        if (elapsed > 0.2 && p.loading.drivePictureShown) p.disc.hideActivityDiamond();
        p.keys.flushKeys();
        if (elapsed > 0.3 && (type < 3 || type > 5)) break;
        if (elapsed > 0.5 && type == 5) break;
        if (elapsed >= 1.0) break;
    }
    if (p.queries.readDeviceStatus().failed()) {
        waitOneSecond();
        p.keys.flushKeys();
    }
}

void PlayPosition::waitOneSecond()
{
    double t0 = p.platform.timeOfDay();
    while (std::floor(std::fabs(p.platform.timeOfDay() - t0)) < 1) p.platform.idle();
}

void PlayPosition::waitShort()
{
    double t0 = p.platform.timeOfDay();
    while (std::fabs(p.platform.timeOfDay() - t0) < 0.4) p.platform.idle();
}

} // namespace talv
