#pragma once
#include <chrono>

namespace talv {

// The platform clock: a monotonic time that drives play heads and waits, and
// the time of day in seconds since midnight that the player reads.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was made; never goes back.
    virtual double now() const = 0;
    // Seconds since midnight, wrapping at 86400.
    virtual double timeOfDay() const = 0;
};

// A clock that tests move by hand.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double startTimeOfDay = 12 * 3600.0) : start_(startTimeOfDay) {}
    double now() const override { return t_; }
    double timeOfDay() const override;
    void advance(double seconds) { t_ += seconds; }
    void set(double seconds) { t_ = seconds; }

private:
    double start_;
    double t_ = 0;
};

// The machine's clock, optionally running `speed` times faster.
class SteadyClock : public Clock {
public:
    explicit SteadyClock(double speed = 1.0);
    double now() const override;
    double timeOfDay() const override;
    double speed() const { return speed_; }
    // Real seconds that pass while `seconds` pass on this clock.
    double toRealSeconds(double seconds) const { return seconds / speed_; }

private:
    double speed_;
    std::chrono::steady_clock::time_point origin_;
    double startTimeOfDay_;
};

} // namespace talv
