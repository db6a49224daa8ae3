#include "platform/dos/machine.h"

namespace talv {

Machine::Machine(const Clock& clock)
{
    redirector_.setTimeSource([&clock] { return clock.timeOfDay(); });
}

DriverFrontEnd& Machine::attachDrive(int letter, DriveInterface& drive)
{
    frontEnds_.push_back(std::make_unique<DriverFrontEnd>(drive));
    redirector_.attachDrive(letter, frontEnds_.back().get());
    return *frontEnds_.back();
}

} // namespace talv
