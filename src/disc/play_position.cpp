#include "disc/play_position.h"

#include <cmath>

#include "core/player.h"

namespace {
constexpr int32_t FRAMES_PER_SECOND = 75;
constexpr int32_t LEAD_IN_FRAMES = 150;
constexpr int32_t END_GUARD_FRAMES = 33;

bool hasDataBit(int control) { return (control & 0x40) == 0x40; }
} // namespace

int32_t PlayPosition::msfToFrames(const MsfTime& t)
{
    // minute * 60 and second * 75 are 16-bit products, widened afterwards.
    int16_t minutes = int16_t(t.minute * 60);
    int16_t seconds = int16_t(t.second * 75);
    return int32_t(minutes) * FRAMES_PER_SECOND + seconds + t.frame;
}

void PlayPosition::computeEndAddress()
{
    DriveCommands& c = p.commands;
    c.playEndAddress = msfToFrames(playRange.end);
    if (c.playEndAddress + END_GUARD_FRAMES > discEndFrame) c.playEndAddress = discEndFrame - END_GUARD_FRAMES;
    computeStartAddress();
}

void PlayPosition::computeStartAddress() { p.commands.playStartAddress = msfToFrames(playRange.start); }

void PlayPosition::convertAddresses()
{
    DriveCommands& c = p.commands;
    if (p.device.addressingMode == 1) {
        c.playStartFrame = playRange.start.frame;
        c.playStartSecond = playRange.start.second;
        c.playStartMinute = playRange.start.minute;
        return;
    }
    c.playStartAddress -= LEAD_IN_FRAMES;
    if (c.playStartAddress < 0) c.playStartAddress = 0;
    c.playEndAddress -= LEAD_IN_FRAMES;
    if (c.playEndAddress < 0) c.playEndAddress = c.playStartAddress + 1;
    c.playStartFrame = int16_t(c.playStartAddress & 255);
    c.playStartSecond = int16_t((c.playStartAddress >> 8) & 255);
    c.playStartMinute = int16_t((c.playStartAddress >> 16) & 255);
}

void PlayPosition::playRangeNow()
{
    p.commands.stopAudio();
    computeEndAddress();
    convertAddresses();
    p.device.commandCode = 132;
    p.commands.sendPlayRequest();
    if ((p.device.requestStatus & 3) == 3) p.channels.showPlaying();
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
    computeStartAddress();
    convertAddresses();
    p.device.commandCode = 131;
    p.commands.sendPlayRequest();
    p.disc.hideActivityDiamond();
}

void PlayPosition::resetPlayRange() { playRange = discRange; }

void PlayPosition::readPosition()
{
    IoctlQueries& q = p.queries;
    q.qReadFailed = NO;
    for (int attempt = 0; attempt <= 100; ++attempt) {
        q.readQChannel();
        int adr = q.qChannel[1] & 15;
        if (adr == 1) return;
        if (adr > 1 && p.repeat.repeatMode == Normal) showQModeMark(adr);
        if (q.qReadFailed) return;
    }
}

void PlayPosition::showQModeMark(int adr)
{
    Display& d = p.display;
    d.setColour(Colours::busyMarkColour, Colours::backColour);
    if (adr == 2) d.printAt(RULER_ROW, 80, chr(240));
    if (adr == 3) d.printAt(RULER_ROW, 79, chr(240));
}

void PlayPosition::waitForPlayStart()
{
    double t0 = p.platform.timeOfDay();
    int16_t type = p.drives.driveType;
    for (;;) {
        double elapsed = std::fabs(p.platform.timeOfDay() - t0);
        if (elapsed > 0.2 && p.loading.drivePictureShown) p.disc.hideActivityDiamond();
        p.keys.flushKeys();
        if (elapsed > 0.3 && (type < 3 || type > 5)) break;
        if (elapsed > 0.5 && type == 5) break;
        if (elapsed >= 1.0) break;
    }
    p.queries.readDeviceStatus();
    if (p.device.requestStatus > 3) {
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
