#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/dos/dos_memory.h"
#include "platform/dos/driver_front_end.h"
#include "platform/dos/redirector.h"

namespace talv {

// The DOS side of the machine, as every platform builds it: the emulated
// memory, the redirector over it, the drivers at their letters, and the
// hook that traces every request with the clock's time of day.
class Machine {
public:
    explicit Machine(const Clock& clock);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    DosMemory& memory() { return memory_; }
    Redirector& redirector() { return redirector_; }

    // A drive at a letter (0 = A), behind a driver front end the machine
    // keeps; the drive must outlive the machine.
    DriverFrontEnd& attachDrive(int letter, DriveInterface& drive);
    // A device driver of the caller's own.
    void attachDriver(int letter, DeviceDriver& driver) { redirector_.attachDrive(letter, &driver); }

    void setTracer(std::function<void(const TraceRecord&)> tracer) { redirector_.setTracer(std::move(tracer)); }

private:
    DosMemory memory_;
    Redirector redirector_{memory_};
    std::vector<std::unique_ptr<DriverFrontEnd>> frontEnds_;
};

} // namespace talv
