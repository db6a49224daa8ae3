#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dos/cd_time.h"
#include "platform/dos/request_protocol.h"
#include "platform/dos/redirector.h"

using namespace talv;

// The request trace read by the protocol's names rather than by offsets.
namespace rig_requests {

using talv::protocol::AddressingMode;
using talv::protocol::Command;
using talv::protocol::IoctlInput;
using talv::protocol::IoctlOutput;

// One request as sent, by named field.
struct RequestView {
    const TraceRecord& record;

    uint8_t command() const { return record.headerSent[talv::protocol::header::COMMAND]; }
    bool is(Command c) const { return command() == talv::protocol::code(c); }
    // The control block's code; empty for requests without one.
    std::optional<uint8_t> controlCode() const
    {
        if (record.blockSent.empty()) return std::nullopt;
        return record.blockSent[0];
    }
    bool is(IoctlInput c) const { return is(Command::IoctlInput) && controlCode() == talv::protocol::code(c); }
    bool is(IoctlOutput c) const { return is(Command::IoctlOutput) && controlCode() == talv::protocol::code(c); }
    AddressingMode addressingMode() const
    {
        return AddressingMode(record.headerSent[talv::protocol::header::ADDRESSING_MODE]);
    }
    uint16_t transferCount() const
    {
        const auto& h = record.headerSent;
        return uint16_t(h[talv::protocol::header::TRANSFER_COUNT] | h[talv::protocol::header::TRANSFER_COUNT + 1] << 8);
    }
    // Byte 1 of the control block (the lock function, a track number...).
    uint8_t blockByte1() const { return record.blockSent.size() > 1 ? record.blockSent[1] : 0; }
    // Header bytes as sent from a named offset on.
    std::vector<uint8_t> headerBytes(int at, int count) const
    {
        return {record.headerSent.begin() + at, record.headerSent.begin() + at + count};
    }
    // A little-endian dword of the header as sent (the sectors of a play).
    uint32_t headerDword(int at) const
    {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | record.headerSent[size_t(at + i)];
        return value;
    }
    // The status high byte the driver returned.
    uint8_t statusReturned() const { return record.headerReturned[talv::protocol::header::STATUS_HIGH]; }
    // That byte as the player keeps it: masked to error, busy and done
    // when any other bit is set.
    int keptStatus() const { return statusReturned() & talv::protocol::STATUS_MASK; }
    bool failed() const { return talv::protocol::requestFailed(keptStatus()); }
    // The driver's error code (the status low byte) of a failed request.
    uint8_t errorReturned() const { return record.headerReturned[talv::protocol::header::ERROR_CODE]; }
};

// A play or seek as the drive received it, its start as an absolute frame.
struct PlayRequest {
    Command command;
    AddressingMode mode;
    uint32_t startFrame;
    uint32_t sectors;  // 0 for a seek
    // The frame the player computed the play to end at: it sends one
    // sector less than the frames from the start to there.
    uint32_t endFrame() const { return startFrame + sectors + 1; }
};

inline uint32_t threeBytes(const std::array<uint8_t, 28>& h, int at)
{
    return uint32_t(h[size_t(at)] | h[size_t(at) + 1] << 8 | h[size_t(at) + 2] << 16);
}

inline PlayRequest decodePlay(const TraceRecord& r)
{
    using namespace talv::protocol;
    const auto& h = r.headerSent;
    RequestView v{r};
    int at = v.is(Command::PlayAudio) ? header::PLAY_START : header::SEEK_START;
    uint32_t start = v.addressingMode() == AddressingMode::RedBook
                         ? talv::msfFrames(h[size_t(at) + 2], h[size_t(at) + 1], h[size_t(at)])
                         : talv::frameOfSector(threeBytes(h, at));
    uint32_t sectors = v.is(Command::PlayAudio) ? v.headerDword(header::PLAY_SECTORS) : 0;
    return {Command(v.command()), v.addressingMode(), start, sectors};
}

template <typename Code> std::vector<TraceRecord> matching(const std::vector<TraceRecord>& trace, Code code)
{
    std::vector<TraceRecord> found;
    for (const TraceRecord& r : trace)
        if (RequestView{r}.is(code)) found.push_back(r);
    return found;
}

// The play requests (command Play audio) of a trace, decoded.
inline std::vector<PlayRequest> playRequests(const std::vector<TraceRecord>& trace)
{
    std::vector<PlayRequest> plays;
    for (const TraceRecord& r : trace)
        if (RequestView{r}.is(Command::PlayAudio)) plays.push_back(decodePlay(r));
    return plays;
}

// The last request of the trace; the trace must not be empty.
inline RequestView lastRequest(const std::vector<TraceRecord>& trace) { return RequestView{trace.back()}; }

// The last request with this command or control block, if any was sent.
template <typename Code> std::optional<RequestView> lastOf(const std::vector<TraceRecord>& trace, Code code)
{
    for (auto it = trace.rbegin(); it != trace.rend(); ++it)
        if (RequestView{*it}.is(code)) return RequestView{*it};
    return std::nullopt;
}

// The error code of the last request that failed, 0 when none did.
inline int lastError(const std::vector<TraceRecord>& trace)
{
    for (auto it = trace.rbegin(); it != trace.rend(); ++it)
        if (RequestView{*it}.failed()) return RequestView{*it}.errorReturned();
    return 0;
}

// A Q sub-channel report as the drive returned it.
struct QReport {
    uint8_t controlAdr = 0;
    uint8_t track = 0, index = 0;  // BCD
    uint8_t trackMinute = 0, trackSecond = 0, trackFrame = 0;
    uint8_t discMinute = 0, discSecond = 0, discFrame = 0;

    int adr() const { return controlAdr & talv::protocol::ADR_MASK; }
    int trackSeconds() const { return trackMinute * 60 + trackSecond; }
    int discSeconds() const { return discMinute * 60 + discSecond; }
    uint32_t discFrameNumber() const { return talv::msfFrames(discMinute, discSecond, discFrame); }
};

inline QReport decodeQReport(const TraceRecord& r)
{
    using namespace talv::protocol::block;
    const auto& b = r.blockReturned;
    auto at = [&](int i) { return size_t(i) < b.size() ? b[size_t(i)] : uint8_t(0); };
    return {at(Q_CONTROL_ADR), at(Q_TRACK),       at(Q_INDEX),       at(Q_TRACK_MINUTE), at(Q_TRACK_SECOND),
            at(Q_TRACK_FRAME), at(Q_DISC_MINUTE), at(Q_DISC_SECOND), at(Q_DISC_FRAME)};
}

// The last Q report a drive gave: the reply of the last Q-channel request
// that did not fail (a failed one leaves the player's last report standing).
inline std::optional<QReport> lastQReport(const std::vector<TraceRecord>& trace)
{
    for (auto it = trace.rbegin(); it != trace.rend(); ++it) {
        RequestView v{*it};
        if (v.is(IoctlInput::QChannel) && !v.failed()) return decodeQReport(*it);
    }
    return std::nullopt;
}

} // namespace rig_requests
