#pragma once
#include <cstdint>
#include <optional>

#include "device/drive_commands.h"
#include "disc/disc_events.h"
#include "state/disc_state.h"
#include "platform/platform.h"

namespace talv {

class IoctlQueries;

struct MsfRange {
    MsfTime start;
    MsfTime end;
};

// Play ranges, addresses, the position read and the clock waits.
class PlayPosition {
public:
    PlayPosition(Platform& platform, Mscdex& mscdex, IoctlQueries& ioctlQueries, DriveCommands& driveCommands,
                 const DiscState& disc, DiscEvents& events)
        : platform_(platform), mscdex_(mscdex), ioctlQueries_(ioctlQueries), driveCommands_(driveCommands),
          disc_(disc), events_(events)
    {
    }

    // The ranges and the disc's length, written by the operations below;
    // everyone else reads them.
    MsfRange playRange;
    MsfRange discRange{{0, 2, 0}, {80, 0, 0}};
    MsfRange sectionMarks;
    int32_t discEndFrame = 0;
    // The end address of the last play computed; a seek leaves it alone.
    int32_t playEndAddress = 0;
    // The frames the last play or seek computed, sent or not.
    int32_t playLength = 0;
    int16_t discSeconds = 0;

    // The range the next play or seek takes.
    void setPlayRange(const MsfRange& range) { playRange = range; }
    void setPlayRangeStart(const MsfTime& start) { playRange.start = start; }
    void setPlayRangeEnd(const MsfTime& end) { playRange.end = end; }
    // The start moved to a whole second; its frame stays as it was.
    void setPlayRangeStartSecond(int16_t minute, int16_t second);
    void setSectionMarks(const MsfRange& marks) { sectionMarks = marks; }
    // A new disc's length from its lead-out, and the last frame before it.
    void takeDiscLength(const MsfTime& leadOut);
    // A new disc's range, from its first track to its lead-out; the section
    // and the play end at the lead-out.
    void takeDiscRange(const MsfRange& disc);

    void computeEndAddress();
    // The start of playRange as a play request carries it; in HSG mode the
    // start and the kept end become sectors.
    PlayStart convertAddresses(int32_t& startAddress);
    // A play or seek from playRange's start to the kept end; a range of
    // less than two frames beeps and sends nothing.
    std::optional<RequestResult> sendRange(protocol::Command command);
    void playRangeNow();
    // The drive plays audio only: a range that starts in a data track
    // starts after it, one that runs into a data track ends where it begins.
    void keepRangeToAudio();
    // The range of tracks a play of the track range takes, first to last.
    int16_t trackRangeFirst() const { return trackRangeFirst_; }
    int16_t trackRangeLast() const { return trackRangeLast_; }
    // Keeps the range for a later play of it.
    void setTrackRange(int16_t first, int16_t last);
    // Keeps the range and plays it; on a disc with data tracks the range
    // kept is the one left after them.
    void playTrackRange(int16_t first, int16_t last);
    // Plays the range kept.
    void playTrackRange();
    // Moves the head to playRange's start and leaves the drive stopped; any
    // start before the disc's end is taken.
    void seekToRangeStart();
    void resetPlayRange();
    // Reads the Q sub-channel until it holds a position report; the result
    // is the last read's, which tells whether the drive still plays.
    RequestResult readPosition();
    void waitForPlayStart();
    // Sleeps until the drive has played that many frames past its last Q
    // report, or a key comes.
    void waitForFrames(int32_t frames);

    static int32_t msfToFrames(const MsfTime& t);
    // The end of the last play computed, as a Red Book frame in either
    // addressing mode.
    int32_t playEndFrame() const;
    // The disc time of the last Q-channel report.
    MsfTime reportedDiscTime() const;
    // The track table row of a track number, kept inside the table.
    const TrackRow& row(int track) const;

private:
    Platform& platform_;
    Mscdex& mscdex_;
    IoctlQueries& ioctlQueries_;
    DriveCommands& driveCommands_;
    const DiscState& disc_;
    DiscEvents& events_;
    int16_t trackRangeFirst_ = 0;
    int16_t trackRangeLast_ = 0;

    // The start bytes of playRange, and in HSG mode both addresses as sectors.
    PlayStart convertRange(int32_t& startAddress, int32_t& endAddress) const;
    // Sends a play or seek of that many sectors; fewer than one beeps.
    std::optional<RequestResult> sendChecked(protocol::Command command, PlayStart start, int32_t sectors);
};

} // namespace talv
