#pragma once
#include <functional>
#include <map>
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
    // The CD-Text of the disc in the drive at a letter: empty when the
    // drive is not ready, the disc has none, or the letter has no drive
    // attached with attachDrive. The driver's requests cannot ask this.
    DiscText discText(int letter) const;
    // A device driver of the caller's own.
    void attachDriver(int letter, DeviceDriver& driver)
    {
        drives_.erase(letter);
        redirector_.attachDrive(letter, &driver);
    }

    void setTracer(std::function<void(const TraceRecord&)> tracer) { redirector_.setTracer(std::move(tracer)); }

private:
    DosMemory memory_;
    Redirector redirector_{memory_};
    std::vector<std::unique_ptr<DriverFrontEnd>> frontEnds_;
    std::map<int, const DriveInterface*> drives_;  // by letter
};

} // namespace talv
