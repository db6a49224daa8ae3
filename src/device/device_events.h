#pragma once

namespace talv {

struct FailedRequest;

// What the device layer reports to the layers above: it shows nothing
// itself. Each does nothing until the player wires it.
class DeviceEvents {
public:
    virtual ~DeviceEvents() = default;

    // A request failed while the error line is switched on; told before the
    // request returns.
    virtual void requestFailed(const FailedRequest& failure) { (void)failure; }
    // A request the drive failed with a read fault while the error line is
    // off: the music could not be read there, and all the user would
    // otherwise notice is a play that stopped or silence.
    virtual void readFault() {}
    // A stop request was sent, whatever its outcome.
    virtual void audioStopped() {}
};

} // namespace talv
