/*
 * Derives the time of day for both clocks by adding elapsed time to a starting time and wrapping
 * at midnight. The steady clock scales real elapsed time by its speed, so its time of day runs
 * faster too.
 */
#include "platform/clock.h"

#include <cmath>
#include <ctime>

namespace talv {

namespace {
constexpr double DAY = 86400.0;

double wrapDay(double t)
{
    // fmod keeps the sign: -10 becomes 86390.
    double r = std::fmod(t, DAY);
    return r < 0 ? r + DAY : r;
}
} // namespace

double VirtualClock::timeOfDay() const { return wrapDay(start_ + t_); }

SteadyClock::SteadyClock(double speed)
    : speed_(speed > 0 ? speed : 1.0), origin_(std::chrono::steady_clock::now())
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    time_t secs = ts.tv_sec;
    localtime_r(&secs, &local);
    startTimeOfDay_ = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

double SteadyClock::now() const
{
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - origin_;
    return d.count() * speed_;
}

double SteadyClock::timeOfDay() const { return wrapDay(startTimeOfDay_ + now()); }

} // namespace talv
