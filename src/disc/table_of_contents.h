#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "device/mscdex.h"
#include "device/position_report.h"
#include "disc/disc_events.h"
#include "state/disc_state.h"

namespace talv {

class DriveCommands;

// The table of contents and the track table.
class TableOfContents {
public:
    // It owns the disc's table in the state.
    TableOfContents(DiscState& disc, Mscdex& mscdex, DriveCommands& driveCommands, DiscEvents& events)
        : disc_(disc), mscdex_(mscdex), driveCommands_(driveCommands), events_(events)
    {
    }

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
        disc_.discHasAudio = false;
        disc_.discHasData = false;
    }
    // The last track and the lead-out's minute and second gone before a
    // disc is read; the lead-out's frame stays.
    void clearDiscTotals()
    {
        disc_.leadOut.minute = 0;
        disc_.leadOut.second = 0;
        disc_.highestTrack = 0;
    }
    // A drive switched to starts its reads without failed attempts.
    void resetAttempts() { disc_.attemptCounter = 0; }
    // A stop request went to the drive: a play that the disc read stopped
    // is started again once the disc is known.
    void noteAudioStopped() { disc_.audioStopIssued = true; }

private:
    DiscState& disc_;
    Mscdex& mscdex_;
    DriveCommands& driveCommands_;
    DiscEvents& events_;
};

} // namespace talv
