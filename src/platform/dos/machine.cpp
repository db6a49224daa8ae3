/*
 * Puts each attached drive behind its own front end and answers CD-Text queries by letter.
 */
#include "platform/dos/machine.h"

namespace talv {

Machine::Machine(const Clock& clock)
{
    redirector_.setTimeSource([&clock] { return clock.timeOfDay(); });
}

DriverFrontEnd& Machine::attachDrive(int letter, DriveInterface& drive)
{
    // Held by unique_ptr, so growing the vector leaves the redirector's raw pointer valid.
    frontEnds_.push_back(std::make_unique<DriverFrontEnd>(drive));
    redirector_.attachDrive(letter, frontEnds_.back().get());
    drives_[letter] = &drive;
    return *frontEnds_.back();
}

DiscText Machine::discText(int letter) const
{
    auto it = drives_.find(letter);
    return it == drives_.end() ? DiscText{} : it->second->discText();
}

} // namespace talv
