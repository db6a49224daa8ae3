#pragma once
#include <cstdint>

#include "platform/dos_memory.h"

// Status word bits a device driver returns in request header bytes 3-4.
constexpr uint16_t DRIVER_STATUS_ERROR = 0x8000;
constexpr uint16_t DRIVER_STATUS_BUSY = 0x0200;
constexpr uint16_t DRIVER_STATUS_DONE = 0x0100;

// DOS device-driver error codes used by the drivers here.
enum DriverError : uint8_t {
    ERROR_UNKNOWN_UNIT = 1,
    ERROR_NOT_READY = 2,
    ERROR_UNKNOWN_COMMAND = 3,
    ERROR_SEEK = 6,
    ERROR_SECTOR_NOT_FOUND = 8,
    ERROR_READ_FAULT = 11,
    ERROR_GENERAL_FAILURE = 12,
    ERROR_INVALID_DISK_CHANGE = 15,
};

// The driver side of a CD-ROM drive: it serves one request header, which
// lives in DOS memory at headerAddress, and writes its status word there.
class DeviceDriver {
public:
    virtual ~DeviceDriver() = default;
    virtual void serveRequest(DosMemory& memory, uint32_t headerAddress) = 0;
};
