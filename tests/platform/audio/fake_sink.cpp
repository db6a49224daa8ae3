/*
 * Simulates a sound device whose playback is driven by a clock that is read, with no thread of its
 * own. Written frames wait in a queue, and catchUp moves those whose time has come to the heard
 * list, each with its time. The public calls take the mutex, and those that depend on the queue
 * catch up first, so results reflect the clock at that moment. Waiters share one condition
 * variable, which interrupts, clock moves, failures, resumes and drops notify.
 */
#include "platform/audio/fake_sink.h"

#include <algorithm>
#include <cmath>

namespace talv {

// Expects the mutex to be held. A set error wins over the not-open state.
std::optional<AudioStatus> FakeSink::failing() const
{
    if (error_ != AudioError::None) return AudioStatus::failure(error_, "fake sound device fails");
    if (!open_) return AudioStatus::failure(AudioError::NotOpen, "fake sound device not open");
    return std::nullopt;
}

AudioStatus FakeSink::open()
{
    std::lock_guard lock(mutex_);
    if (error_ != AudioError::None) return AudioStatus::failure(error_, "fake sound device fails");
    open_ = true;
    return {};
}

void FakeSink::close()
{
    std::lock_guard lock(mutex_);
    // Records what was heard up to now before the queue is thrown away.
    catchUp();
    open_ = false;
    queue_.clear();
    running_ = paused_ = false;
}

bool FakeSink::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

// Expects the mutex to be held. The due count runs from the last start, not the last call, so
// rounding does not build up: at 44100 frames a second, 0.05 s makes 2205 due, and if 2000 were
// already heard, 205 more move.
void FakeSink::catchUp()
{
    if (!running_ || paused_) return;
    double now = clock_.now();
    // Frames a running device has heard by now; the small slack keeps a
    // clock stepped in exact fractions of a second from landing one short.
    uint64_t due = uint64_t(std::floor((now - runningSince_) * AUDIO_RATE + 1e-6));
    while (heardSinceStart_ < due && !queue_.empty()) {
        double t = runningSince_ + double(heardSinceStart_) / AUDIO_RATE;
        heard_.push_back({t, queue_.front().first, queue_.front().second});
        queue_.pop_front();
        ++heardSinceStart_;
    }
    // Run dry: the device stops, and the next write starts it again.
    if (queue_.empty()) running_ = false;
}

AudioCount FakeSink::writable()
{
    std::lock_guard lock(mutex_);
    if (auto f = failing()) return {0, *f};
    catchUp();
    return {config_.bufferFrames - queue_.size(), {}};
}

AudioCount FakeSink::wait(size_t frames)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (auto f = failing()) return {0, *f};
        catchUp();
        size_t room = config_.bufferFrames - queue_.size();
        if (room >= frames || interrupted_) {
            // The flag is used up by one wait. An interrupt that came before the wait is still
            // seen, and ends it at once.
            interrupted_ = false;
            return {room, {}};
        }
        woken_.wait(lock);
    }
}

void FakeSink::interrupt()
{
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    woken_.notify_all();
}

// The move runs under the mutex, so a waiter cannot test the old time and then miss the
// notification. It must not call back into this sink, as the mutex is not recursive.
void FakeSink::moveClock(const std::function<void()>& move)
{
    std::lock_guard lock(mutex_);
    move();
    woken_.notify_all();
}

void FakeSink::failWith(AudioError error)
{
    std::lock_guard lock(mutex_);
    catchUp();
    // A device that fails lets go of what it held, as a server that goes
    // away does.
    if (error != AudioError::None) {
        queue_.clear();
        running_ = paused_ = false;
    }
    error_ = error;
    woken_.notify_all();
}

AudioCount FakeSink::write(const int16_t* samples, size_t frames)
{
    std::lock_guard lock(mutex_);
    if (auto f = failing()) return {0, *f};
    catchUp();
    size_t n = std::min(frames, config_.bufferFrames - queue_.size());
    for (size_t i = 0; i < n; ++i) queue_.emplace_back(samples[2 * i], samples[2 * i + 1]);
    // Only a stopped device gets a new start time; frames added to a running one follow on its
    // existing timeline. While paused they just queue until resume.
    if (n > 0 && !running_ && !paused_) {
        running_ = true;
        runningSince_ = clock_.now();
        heardSinceStart_ = 0;
    }
    return {n, {}};
}

AudioCount FakeSink::delay()
{
    std::lock_guard lock(mutex_);
    if (auto f = failing()) return {0, *f};
    catchUp();
    // Run dry, it knows everything was heard.
    if (queue_.empty()) return {0, {}};
    // The configured error shifts the reported delay, not the queue: 100 queued with an error of
    // -120 reports 0.
    const int error = config_.delayExactWhilePaused && paused_ ? 0 : config_.delayError;
    return {size_t(std::max<int64_t>(0, int64_t(queue_.size()) + error)), {}};
}

AudioStatus FakeSink::pause()
{
    std::lock_guard lock(mutex_);
    if (auto f = failing()) return *f;
    if (!config_.canPause) return AudioStatus::failure(AudioError::Unsupported, "fake sound device cannot pause");
    // Must come before the flag is set, since catchUp does nothing while paused.
    catchUp();
    paused_ = true;
    return {};
}

AudioStatus FakeSink::resume()
{
    std::lock_guard lock(mutex_);
    if (auto f = failing()) return *f;
    if (!paused_) return {};
    paused_ = false;
    if (!queue_.empty()) {
        // The device goes on from the frame it held.
        running_ = true;
        // Restarting the count here keeps the paused time from making frames due.
        runningSince_ = clock_.now();
        heardSinceStart_ = 0;
    }
    woken_.notify_all();
    return {};
}

AudioStatus FakeSink::drop()
{
    std::lock_guard lock(mutex_);
    if (auto f = failing()) return *f;
    catchUp();
    queue_.clear();
    running_ = paused_ = false;
    woken_.notify_all();
    return {};
}

AudioStatus FakeSink::rewind(size_t frames)
{
    std::lock_guard lock(mutex_);
    if (!config_.canRewind) return AudioStatus::failure(AudioError::Unsupported, "fake sound device cannot rewind");
    if (auto f = failing()) return *f;
    // Frames already due move to the heard list first, so they cannot be taken back. With 100 then
    // left, a rewind of 30 keeps the oldest 70, and one of 200 empties the queue.
    catchUp();
    // The heard ones stay heard; the next write follows what is left.
    queue_.resize(queue_.size() - std::min(frames, queue_.size()));
    return {};
}

std::vector<FakeSink::HeardFrame> FakeSink::heard()
{
    std::lock_guard lock(mutex_);
    catchUp();
    return heard_;
}

bool FakeSink::paused()
{
    std::lock_guard lock(mutex_);
    return paused_;
}

} // namespace talv
