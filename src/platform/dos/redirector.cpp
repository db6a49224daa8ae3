/*
 * Answers multiplex interrupt calls by the function number in AX, working from a table with one
 * driver pointer per letter. Queries are answered from that table and the stored version, while a
 * device request at ES:BX goes to the driver CX selects. With a tracer set, the request is copied
 * before and after serving, and the record is handed over last.
 */
#include "platform/dos/redirector.h"

#include <algorithm>

#include "platform/dos/request_protocol.h"

namespace talv {

using protocol::RedirectorFunction;
namespace header = protocol::header;


void Redirector::attachDrive(int letter, DeviceDriver* driver)
{
    if (letter >= 0 && letter < int(drivers_.size())) drivers_[size_t(letter)] = driver;
}

void Redirector::interrupt2F(Registers& r)
{
    // Without a redirector nothing answers the interrupt: every register
    // keeps what the caller put there.
    if (!present_) return;
    switch (RedirectorFunction(r.ax)) {
    case RedirectorFunction::InstallationCheck: {
        int count = 0, first = -1;
        for (size_t i = 0; i < drivers_.size(); ++i) {
            if (!drivers_[i]) continue;
            if (first < 0) first = int(i);
            ++count;
        }
        r.bx = uint16_t(count);
        // With drivers at 3 and 5, BX is 2 and CX is 3; with none, CX keeps the caller's value.
        if (count > 0) r.cx = uint16_t(first);
        // 1500h | FFh gives 15FFh: only AL changes.
        r.ax = uint16_t(uint16_t(RedirectorFunction::InstallationCheck) | protocol::REDIRECTOR_INSTALLED);
        return;
    }
    case RedirectorFunction::Version:
        r.bx = version_;
        return;
    case RedirectorFunction::DriveLetters: {
        // One byte per attached letter, ascending, so the caller's buffer needs as many bytes as
        // the installation check counted.
        uint32_t to = DosMemory::linear(r.es, r.bx);
        for (size_t i = 0; i < drivers_.size(); ++i)
            if (drivers_[i]) memory_.write8(to++, uint8_t(i));
        return;
    }
    case RedirectorFunction::SendDeviceRequest:
        sendDeviceRequest(r);
        return;
    }
    r.ax = protocol::REDIRECTOR_INVALID_FUNCTION;
    r.carry = true;
}

void Redirector::sendDeviceRequest(Registers& r)
{
    uint32_t at = DosMemory::linear(r.es, r.bx);
    TraceRecord record;
    bool tracing = bool(tracer_);
    uint8_t command = memory_.read8(at + header::COMMAND);
    bool ioctl = command == protocol::code(protocol::Command::IoctlInput) ||
                 command == protocol::code(protocol::Command::IoctlOutput);
    uint32_t block = ioctl ? memory_.readFarPointer(at + header::TRANSFER_ADDRESS) : 0;
    // Limits only the trace copies: a count of 200 records 132 bytes, while the header keeps 200.
    size_t blockLength =
        ioctl ? std::min<size_t>(memory_.read16(at + header::TRANSFER_COUNT), protocol::TRANSFER_BUFFER_SIZE) : 0;
    if (tracing) {
        record.timeOfDay = timeOfDay_ ? timeOfDay_() : 0;
        record.driveLetter = r.cx;
        record.command = command;
        // Must be copied before the driver runs, since the reply overwrites the same header.
        memory_.copyOut(at, record.headerSent.data(), header::SIZE);
        record.blockSent.resize(blockLength);
        memory_.copyOut(block, record.blockSent.data(), blockLength);
    }
    DeviceDriver* driver = r.cx < drivers_.size() ? drivers_[r.cx] : nullptr;
    if (driver) {
        driver->serveRequest(memory_, at);
    } else {
        // A letter without a CD-ROM driver: the request comes back failed.
        memory_.write16(at + header::ERROR_CODE, protocol::STATUS_WORD_ERROR | protocol::STATUS_WORD_DONE |
                                                     protocol::code(protocol::DriverError::InvalidDiskChange));
        // The caller learns of it twice: status 810Fh in the header, and AX 15 with carry.
        r.ax = protocol::REDIRECTOR_INVALID_DRIVE;
        r.carry = true;
    }
    if (tracing) {
        memory_.copyOut(at, record.headerReturned.data(), header::SIZE);
        record.blockReturned.resize(blockLength);
        memory_.copyOut(block, record.blockReturned.data(), blockLength);
        tracer_(record);
    }
}

} // namespace talv
