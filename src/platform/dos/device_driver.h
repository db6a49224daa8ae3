#pragma once
#include <cstdint>

#include "platform/dos/dos_memory.h"
#include "platform/dos/request_protocol.h"

namespace talv {

// The driver side of a CD-ROM drive: it serves one request header, which
// lives in DOS memory at headerAddress, and writes its status word there.
class DeviceDriver {
public:
    virtual ~DeviceDriver() = default;
    virtual void serveRequest(DosMemory& memory, uint32_t headerAddress) = 0;
};

} // namespace talv
