/*
 * Answers interrupt 2Fh for the CD-ROM drives, with the function chosen by AX and buffers passed
 * as ES:BX addresses in the emulated DOS memory. The table filled by attachDrive(), indexed by
 * drive letter number, decides what is counted, listed and sent requests.
 */
#include "platform/redirector.h"

#include <algorithm>

void Redirector::attachDrive(int letter, DeviceDriver* driver)
{
    if (letter >= 0 && letter < int(drivers_.size())) drivers_[size_t(letter)] = driver;
}

void Redirector::interrupt2F(Registers& r)
{
    // Without a redirector nothing answers the interrupt: every register
    // keeps what the caller put there.
    if (!present_) return;
    switch (r.ax) {
    case 0x1500: {
        int count = 0, first = -1;
        for (size_t i = 0; i < drivers_.size(); ++i) {
            if (!drivers_[i]) continue;
            if (first < 0) first = int(i);
            ++count;
        }
        r.bx = uint16_t(count);
        // CX changes only when there is a drive. Drivers at 3 and 5 give BX 2 and CX 3.
        if (count > 0) r.cx = uint16_t(first);
        r.ax = 0x15FF;
        break;
    }
    case 0x150C:
        r.bx = version_;
        break;
    // Writes one byte per drive, ascending and without gaps or an end mark (3, 5), so the caller's
    // buffer needs room for the count.
    case 0x150D: {
        uint32_t to = DosMemory::linear(r.es, r.bx);
        for (size_t i = 0; i < drivers_.size(); ++i)
            if (drivers_[i]) memory_.write8(to++, uint8_t(i));
        break;
    }
    case 0x1510:
        sendDeviceRequest(r);
        break;
    default:
        r.ax = 1;
        r.carry = true;
        break;
    }
}

void Redirector::sendDeviceRequest(Registers& r)
{
    uint32_t header = DosMemory::linear(r.es, r.bx);
    TraceRecord record;
    bool tracing = bool(tracer_);
    uint8_t command = memory_.read8(header + 2);
    bool ioctl = command == 3 || command == 12;
    // Address and length are taken before the driver runs, so both trace copies cover the same
    // bytes even if it alters the header.
    uint32_t block = ioctl ? memory_.readFarPointer(header + 14) : 0;
    size_t blockLength = ioctl ? std::min<size_t>(memory_.read16(header + 18), 132) : 0;
    // The driver answers in the same memory, so the request must be copied before it is served.
    if (tracing) {
        record.timeOfDay = timeOfDay_ ? timeOfDay_() : 0;
        record.driveLetter = r.cx;
        record.command = command;
        memory_.copyOut(header, record.headerSent.data(), 28);
        record.blockSent.resize(blockLength);
        memory_.copyOut(block, record.blockSent.data(), blockLength);
    }
    DeviceDriver* driver = r.cx < drivers_.size() ? drivers_[r.cx] : nullptr;
    if (driver) {
        driver->serveRequest(memory_, header);
    } else {
        // A letter without a CD-ROM driver: the request comes back failed.
        memory_.write16(header + 3, DRIVER_STATUS_ERROR | DRIVER_STATUS_DONE | ERROR_INVALID_DISK_CHANGE);
        r.ax = 15;
        r.carry = true;
    }
    if (tracing) {
        memory_.copyOut(header, record.headerReturned.data(), 28);
        record.blockReturned.resize(blockLength);
        memory_.copyOut(block, record.blockReturned.data(), blockLength);
        tracer_(record);
    }
}
