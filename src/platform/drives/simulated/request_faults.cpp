/*
 * Decides whether a simulated request fails. The first scripted failure that matches and has uses
 * left is taken, ahead of the error for reading the contents during a play.
 */
#include "platform/drives/simulated/request_faults.h"

namespace talv {

Refusal RequestFaults::check(const RequestKind& request, bool playing)
{
    for (RequestFailure& f : failures_) {
        if (f.times <= 0 || f.command != uint8_t(request.command)) continue;
        if (f.controlCode && request.controlCode != f.controlCode) continue;
        --f.times;
        return f.error;
    }
    using protocol::IoctlInput;
    if (tocErrorWhilePlaying_ && playing &&
        (request.is(IoctlInput::AudioDiskInfo) || request.is(IoctlInput::AudioTrackInfo)))
        return tocErrorWhilePlaying_;
    return std::nullopt;
}

} // namespace talv
