#pragma once
#include <cstdint>

#include "platform/dos/device_driver.h"
#include "platform/dos/drive_interface.h"

namespace talv {

// The one CD-ROM device driver: it decodes every request (header, command,
// control block, start addresses), holds the rules every drive shares
// (stop pauses and a second stop forgets, resume, the busy bit, unknown
// codes refused) and writes the reply and the status word. The drive
// behind it speaks only in disc terms.
class DriverFrontEnd : public DeviceDriver {
public:
    explicit DriverFrontEnd(DriveInterface& drive) : drive_(drive) {}

    void serveRequest(DosMemory& memory, uint32_t headerAddress) override;

    DriveInterface& drive() { return drive_; }

private:
    Refusal dispatch(DosMemory& memory, uint32_t header, uint32_t controlBlock, const RequestKind& request);
    Refusal ioctlInput(DosMemory& memory, uint32_t block);
    Refusal ioctlOutput(const DosMemory& memory, uint32_t block);
    Refusal readStart(const DosMemory& memory, uint32_t at, uint8_t mode, uint32_t& frame) const;
    Refusal play(const DosMemory& memory, uint32_t header);
    Refusal seek(const DosMemory& memory, uint32_t header);
    Refusal stop();
    Refusal resume();
    Refusal headLocation(DosMemory& memory, uint32_t block);
    Refusal trackInfo(DosMemory& memory, uint32_t block);
    Refusal setChannels(const DosMemory& memory, uint32_t block);
    void writeDriveBytes(DosMemory& memory, uint32_t block) const;
    void writeDeviceStatus(DosMemory& memory, uint32_t block) const;
    void writeMediaChanged(DosMemory& memory, uint32_t block);
    void writeAudioStatus(DosMemory& memory, uint32_t block) const;
    void writeQReport(DosMemory& memory, uint32_t block);

    DriveInterface& drive_;
};

} // namespace talv
