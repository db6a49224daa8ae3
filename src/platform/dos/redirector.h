#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dos/device_driver.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/request_protocol.h"

namespace talv {

// One device request as it crossed the redirector: the header and the
// control block before the driver saw them and after it answered.
struct TraceRecord {
    double timeOfDay = 0;
    int driveLetter = 0;  // 0 = A
    uint8_t command = 0;
    std::array<uint8_t, protocol::header::SIZE> headerSent{};
    std::array<uint8_t, protocol::header::SIZE> headerReturned{};
    std::vector<uint8_t> blockSent;      // IOCTL control block, transfer-count bytes
    std::vector<uint8_t> blockReturned;
    uint16_t status() const
    {
        namespace header = protocol::header;
        return uint16_t(headerReturned[header::ERROR_CODE] | (headerReturned[header::STATUS_HIGH] << 8));
    }
};

// The CD-ROM redirector on the multiplex interrupt: installation check
// (1500h), version (150Ch), drive letters (150Dh) and send device driver
// request (1510h), with one device driver per drive letter.
class Redirector {
public:
    explicit Redirector(DosMemory& memory) : memory_(memory) {}

    void setPresent(bool present) { present_ = present; }
    bool present() const { return present_; }
    void setVersion(uint8_t major, uint8_t minor) { version_ = uint16_t(major << 8 | minor); }
    // Drives are served in letter order; letter 0 is A.
    void attachDrive(int letter, DeviceDriver* driver);
    void setTracer(std::function<void(const TraceRecord&)> tracer) { tracer_ = std::move(tracer); }
    void setTimeSource(std::function<double()> timeOfDay) { timeOfDay_ = std::move(timeOfDay); }

    void interrupt2F(Registers& registers);

    DosMemory& memory() { return memory_; }

private:
    void sendDeviceRequest(Registers& registers);

    DosMemory& memory_;
    bool present_ = true;
    uint16_t version_ = 0x020A;  // 2.10
    std::array<DeviceDriver*, 26> drivers_{};
    std::function<void(const TraceRecord&)> tracer_;
    std::function<double()> timeOfDay_;
};

} // namespace talv
