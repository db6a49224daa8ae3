#include "playback/skip_steps.h"

#include "platform/dos/cd_time.h"

namespace talv {

namespace {
// Track numbers outside the table read its nearest row.
const TrackRow& rowOf(const SkipSpan& disc, int track)
{
    if (track < 0) track = 0;
    if (track > 100) track = 100;
    return disc.trackTable[size_t(track)];
}
} // namespace

int16_t nextAudioTrack(const SkipSpan& disc, int16_t from, int step)
{
    int16_t track = int16_t(from + step);
    if (track > disc.lastAudioTrack) track = disc.firstAudioTrack;
    if (track < disc.firstAudioTrack) track = disc.lastAudioTrack;
    // The drive cannot play a data track.
    while (track > disc.firstAudioTrack && track < disc.lastAudioTrack && hasDataBit(rowOf(disc, track).control))
        track = int16_t(track + step);
    return track;
}

TargetTime stepTargetSeconds(const SkipSpan& disc, TargetTime from, int step, int16_t firstAllowed,
                             int16_t backFromEnd)
{
    // The first second a play can start at is the first audio track's
    // start. The audio ends at the lead-out, or where a data track closing
    // the disc begins.
    int16_t endSeconds = disc.discSeconds;
    if (disc.discHasData) {
        const MsfTime& audioEnd = rowOf(disc, disc.lastAudioTrack + 1).start;
        endSeconds = int16_t(audioEnd.minute * 60 + audioEnd.second);
    }
    const MsfTime& firstStart = rowOf(disc, disc.firstAudioTrack).start;
    int16_t targetSeconds = int16_t(from.seconds() + step);
    if (targetSeconds < firstAllowed) targetSeconds = int16_t(endSeconds - backFromEnd);
    if (targetSeconds >= endSeconds) targetSeconds = int16_t(firstStart.minute * 60 + firstStart.second);
    return TargetTime::ofSeconds(targetSeconds);
}

} // namespace talv
