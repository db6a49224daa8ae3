#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "device/mscdex.h"
#include "device/position_report.h"
#include "disc/disc_events.h"

namespace talv {

class DriveCommands;

struct TrackRow {
    MsfTime start;
    int16_t control = 0;
    int16_t lengthSeconds = 0;
    int16_t scaledLength = 0;
};

// The table of contents and the track table.
class TableOfContents {
public:
    TableOfContents(Mscdex& mscdex, DriveCommands& driveCommands, DiscEvents& events)
        : mscdex_(mscdex), driveCommands_(driveCommands), events_(events)
    {
    }

    std::array<TrackRow, 101> trackTable{};
    int16_t lowestTrack = 0;
    int16_t highestTrack = 0;
    MsfTime leadOut;
    bool discHasAudio = false;
    bool discHasData = false;
    int16_t firstAudioTrack = 0;
    int16_t lastAudioTrack = 0;
    int16_t firstDataTrack = 0;
    int16_t lastDataTrack = 0;
    bool audioStopIssued = false;
    int16_t attemptCounter = 0;

    // The disc's first and last track and its lead-out, asked up to three
    // times; false when the drive never answered. While the drive answers
    // that it is not ready (and is not playing), waitWhileNotReady is asked
    // instead of counting an attempt: it waits and says whether to ask again.
    bool readDiscInfo(const std::function<bool()>& waitWhileNotReady = {});
    // Sends nothing once a request of the table has failed.
    RequestResult readTrackInfo(int track);
    // False when the disc has no tracks or a track could not be read.
    bool buildTrackTable();
    // The track table, asked up to three times like the disc info (every
    // failed attempt ends with a stop); false when a track never answered.
    bool readTrackTable();

    // The table is written by the reads above and the operations below;
    // everyone else reads it.
    // Until the next disc is read it holds neither audio nor data.
    void clearDiscKinds()
    {
        discHasAudio = false;
        discHasData = false;
    }
    // The last track and the lead-out's minute and second gone before a
    // disc is read; the lead-out's frame stays.
    void clearDiscTotals()
    {
        leadOut.minute = 0;
        leadOut.second = 0;
        highestTrack = 0;
    }
    // A drive switched to starts its reads without failed attempts.
    void resetAttempts() { attemptCounter = 0; }
    // A stop request went to the drive: a play that the disc read stopped
    // is started again once the disc is known.
    void noteAudioStopped() { audioStopIssued = true; }

private:
    Mscdex& mscdex_;
    DriveCommands& driveCommands_;
    DiscEvents& events_;
};

} // namespace talv
