#pragma once
// Something besides the keyboard that may need the player's attention
// while it waits: a descriptor the wait sleeps on as well, and a time by
// which it wants to be served even when the descriptor stays quiet. The
// wait asks anew before each sleep, as the answers change with each serve.
namespace talv {

class WakeSource {
public:
    virtual ~WakeSource() = default;

    // The descriptor to wait on, or -1 for none now.
    virtual int descriptor() const = 0;
    // The poll() events to wait for on it (POLLIN, POLLOUT).
    virtual short events() const = 0;
    // Real milliseconds from now after which it is served all the same;
    // 0 at once, -1 not before its descriptor is ready.
    virtual int timeoutMilliseconds() const = 0;
    // Its descriptor is ready or its time has come.
    virtual void serve() = 0;
    // The wait is about to sleep: the player has done what it had to, so
    // what it shows is settled (a source that tells others of the player
    // looks now). `keyEndsIt`: a key ends this wait and is read after it;
    // other waits sleep through keys, and some drop them after.
    virtual void aboutToSleep(bool keyEndsIt) { (void)keyEndsIt; }
};

}  // namespace talv
