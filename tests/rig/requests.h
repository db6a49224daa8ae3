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
    // The status high byte the driver returned.
    uint8_t statusReturned() const { return record.headerReturned[talv::protocol::header::STATUS_HIGH]; }
};

// A play or seek as the drive received it, its start as an absolute frame.
struct PlayRequest {
    Command command;
    AddressingMode mode;
    uint32_t startFrame;
    uint32_t sectors;  // 0 for a seek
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
    uint32_t sectors = v.is(Command::PlayAudio) ? threeBytes(h, header::PLAY_SECTORS) : 0;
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

} // namespace rig_requests
