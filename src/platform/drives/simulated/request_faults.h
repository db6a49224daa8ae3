#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dos/drive_interface.h"

namespace talv {

// A request that fails `times` times with `error`: any request of the
// command, or only IOCTLs with this control block code. Command and code
// are the bytes as sent, so a simulation can fail any of them.
struct RequestFailure {
    uint8_t command = 0;
    std::optional<uint8_t> controlCode;
    int times = 1;
    protocol::DriverError error = protocol::DriverError::GeneralFailure;
};

// The faults of a simulated drive that are about requests rather than the
// disc: the scripted failures, and the table of contents refused while
// audio plays.
class RequestFaults {
public:
    RequestFaults(std::vector<RequestFailure> failures, std::optional<protocol::DriverError> tocErrorWhilePlaying)
        : failures_(std::move(failures)), tocErrorWhilePlaying_(tocErrorWhilePlaying)
    {
    }

    // The error this request fails with, if any; a scripted failure is used
    // up by the request it fails.
    Refusal check(const RequestKind& request, bool playing);

private:
    std::vector<RequestFailure> failures_;
    std::optional<protocol::DriverError> tocErrorWhilePlaying_;
};

} // namespace talv
