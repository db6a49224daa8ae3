#pragma once
// A CD drive as the driver front end sees it, in the disc's own terms:
// frames, tracks, the door, the outputs. The front end turns every request
// into these calls and their answers into the reply, so a drive never sees
// a request byte. Frames are absolute Red Book frames: 75 a second,
// 00:02:00 being frame 150.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/disc_text.h"
#include "platform/dos/request_protocol.h"

namespace talv {

// An ordinary audio-capable drive of the time.
constexpr uint32_t TYPICAL_CAPABILITIES = protocol::device_status::RAW_AND_COOKED | protocol::device_status::AUDIO |
                                          protocol::device_status::PREFETCH |
                                          protocol::device_status::CHANNEL_CONTROL | protocol::device_status::RED_BOOK;

// How a drive answers what it was asked: nothing when it was done, else the
// error the request fails with, the way a real drive refuses it.
using Refusal = std::optional<protocol::DriverError>;

// What a request is, for a drive that refuses some kinds outright.
struct RequestKind {
    protocol::Command command{};        // any value, known or not
    std::optional<uint8_t> controlCode;  // IOCTL requests: the control block's code

    bool is(protocol::IoctlInput code) const
    {
        return command == protocol::Command::IoctlInput && controlCode == protocol::code(code);
    }
};

struct DiscSummary {
    int firstTrack = 1;
    int lastTrack = 0;
    uint32_t leadOut = 0;  // first frame of the lead-out
};

struct TocEntry {
    uint32_t start = 0;   // frame of index 1
    uint8_t control = 0;  // CONTROL << 4 | ADR, as the table of contents holds it
};

// The Q sub-channel under the head.
struct QReport {
    int adr = protocol::ADR_POSITION;
    uint8_t control = 0;  // CONTROL bits (high nibble) of the track under the head
    // A position (ADR 1).
    bool inLeadOut = false;
    int track = 0;
    int index = 1;
    uint32_t trackTime = 0;  // frames from index 1, counting down in a pregap
    uint32_t discTime = 0;   // the head's frame
    // ADR 2: the catalogue number, 13 digits. ADR 3: the ISRC, five letters
    // or digits and then seven digits. Only discTime's frame still counts.
    std::string code;
};

enum class MediaChange { Unchanged, Changed, Unknown };

// The input channel (0-3) and volume (0-255) of one output.
struct OutputChannel {
    uint8_t input = 0;
    uint8_t volume = 0;
    friend bool operator==(const OutputChannel&, const OutputChannel&) = default;
};
using ChannelSettings = std::array<OutputChannel, protocol::block::OUTPUT_CHANNELS>;
// Each output its own input at full volume, as a drive starts.
inline constexpr ChannelSettings STRAIGHT_CHANNELS{{{0, 255}, {1, 255}, {2, 255}, {3, 255}}};

// While a disc plays, a drive that makes its own Q reports reports the
// catalogue number and the ISRC now and then instead of the position, as
// the sub-channel carries them: at one frame in a hundred each.
inline constexpr uint32_t CODE_CYCLE = 100;
inline constexpr uint32_t CATALOGUE_PHASE = 50;
inline constexpr uint32_t ISRC_PHASE = 75;

// The player ends a play to the end of the disc a little before the
// lead-out, a guard for the drives of its time (35 frames, just under half
// a second). A drive that reads the disc itself needs none: a play that
// ends that close to the lead-out plays on to it, so the last frame of the
// disc is heard.
inline constexpr uint32_t LEAD_OUT_GUARD_FRAMES = 35;
inline uint32_t framesToLeadOut(uint32_t from, uint32_t frames, uint32_t leadOut)
{
    const uint64_t end = uint64_t(from) + frames;
    return end < leadOut && leadOut - end <= LEAD_OUT_GUARD_FRAMES ? leadOut - from : frames;
}

// The play a drive last started: its first frame and its exclusive end.
struct PlayRange {
    uint32_t start = 0;
    uint32_t end = 0;
};

class DriveInterface {
public:
    virtual ~DriveInterface() = default;

    // Every request is offered here before anything else; a drive may
    // refuse any kind (one switched off refuses them all).
    virtual Refusal admit(const RequestKind& request) = 0;
    // False while the driver cannot reach the drive: a refused device-status
    // request then still carries what the driver knows.
    virtual bool reachable() const = 0;
    // Not ready while the disc can be neither read nor played: door open,
    // no disc, still spinning up. Every request about the disc asks first.
    virtual Refusal ready() const = 0;

    // What the drive is: its device-status capability bits and the bytes it
    // returns about itself.
    virtual uint32_t capabilities() const = 0;
    virtual std::string driveBytes() const = 0;

    // Door, lock, tray and disc.
    virtual bool doorOpen() const = 0;
    virtual bool locked() const = 0;
    virtual bool discPresent() const = 0;  // a disc the drive knows is there
    virtual MediaChange mediaChanged() = 0;  // since the last time it was asked
    virtual Refusal setLocked(bool locked) = 0;
    virtual Refusal eject() = 0;
    virtual Refusal closeTray() = 0;
    virtual Refusal reset() = 0;

    // The table of contents of a ready drive; track() takes firstTrack to
    // lastTrack.
    virtual DiscSummary discSummary() const = 0;
    virtual TocEntry track(int number) const = 0;

    // The play head. play() starts `frames` frames from `from` (at least
    // one; the front end has checked the range lies on the disc, and a
    // seek's frame too); pause() holds a running play with the rest kept, resume()
    // continues it, stop() ends any play and forgets the rest.
    virtual Refusal play(uint32_t from, uint32_t frames) = 0;
    virtual Refusal seek(uint32_t frame) = 0;
    virtual Refusal pause() = 0;
    virtual Refusal resume() = 0;
    virtual Refusal stop() = 0;
    // A play is running and has frames left: false again once it ended by
    // itself.
    virtual bool playing() const = 0;
    virtual bool paused() const = 0;
    virtual uint32_t headFrame() const = 0;
    virtual PlayRange lastPlay() const = 0;
    virtual QReport qReport() = 0;

    // The audio outputs.
    virtual ChannelSettings channels() const = 0;
    virtual void setChannels(const ChannelSettings& settings) = 0;

    // The CD-Text of the disc in a ready drive; empty when there is none or
    // the drive cannot tell. No request of the driver asks for it: the
    // player has it from the machine.
    virtual DiscText discText() const { return {}; }
};

} // namespace talv
