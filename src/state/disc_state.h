#pragma once
#include <array>
#include <cstdint>

#include "state/msf_time.h"

namespace talv {

// One track of the table: where it starts, its kind and its length.
struct TrackRow {
    MsfTime start;
    int16_t control = 0;
    int16_t lengthSeconds = 0;
    int16_t scaledLength = 0;
};

// The disc's table of contents. Written by the table of contents' reads and
// operations; read by the position, the transport, the modes, the clock and
// the drive picture.
struct DiscState {
    // Index 1 to 99 are the tracks; the lead-out follows the highest.
    std::array<TrackRow, 101> trackTable{};
    int16_t lowestTrack = 0;
    int16_t highestTrack = 0;
    MsfTime leadOut;
    // What the disc holds, known once its tracks are read.
    bool discHasAudio = false;
    bool discHasData = false;
    int16_t firstAudioTrack = 0;
    int16_t lastAudioTrack = 0;
    int16_t firstDataTrack = 0;
    int16_t lastDataTrack = 0;
    // A stop went to the drive while the disc was read: the play it
    // stopped is started again once the disc is known.
    bool audioStopIssued = false;
    // Failed reads of the disc info or the track table on this drive.
    int16_t attemptCounter = 0;
};

} // namespace talv
