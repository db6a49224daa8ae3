#pragma once
#include <array>
#include <cstdint>

#include "disc/table_of_contents.h"

namespace talv {

// The disc time a time skip aims at, to the second.
struct TargetTime {
    int16_t minute = 0;
    int16_t second = 0;

    int16_t seconds() const { return int16_t(60 * minute + second); }
    static TargetTime ofSeconds(int16_t seconds) { return {int16_t(seconds / 60), int16_t(seconds % 60)}; }
};

// What the skips read of the disc: the track table, where its audio tracks
// begin and end, and its length in whole seconds.
struct SkipSpan {
    const std::array<TrackRow, 101>& trackTable;
    int16_t firstAudioTrack = 0;
    int16_t lastAudioTrack = 0;
    bool discHasData = false;
    int16_t discSeconds = 0;
};

// The track a step of one track from `from` lands on: past the last audio
// track it wraps to the first and back again, and data tracks among the
// audio are stepped over.
int16_t nextAudioTrack(const SkipSpan& disc, int16_t from, int step);

// The target a time step from `from` lands on. A step before firstAllowed
// wraps to backFromEnd seconds before the end of the audio; a step onto or
// past that end wraps to the first audio track's start.
TargetTime stepTargetSeconds(const SkipSpan& disc, TargetTime from, int step, int16_t firstAllowed,
                             int16_t backFromEnd);

} // namespace talv
