/*
 * Behaves as a sound device without making sound: samples are ignored and only the number of
 * queued frames is kept. catchUp() turns the time passed on the clock into frames heard, so the
 * calls that read or add to the queue run it first, under mutex_. A thread in wait() sleeps until
 * enough has drained, or until interrupt(), resume() or drop() wakes it to look again.
 */
#include "platform/audio/clock_paced_sink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace talv {

std::optional<AudioStatus> ClockPacedSink::notOpen() const
{
    if (!open_) return AudioStatus::failure(AudioError::NotOpen, "silent output not open");
    return std::nullopt;
}

AudioStatus ClockPacedSink::open()
{
    std::lock_guard lock(mutex_);
    open_ = true;
    return {};
}

void ClockPacedSink::close()
{
    std::lock_guard lock(mutex_);
    open_ = paused_ = false;
    queued_ = 0;
}

bool ClockPacedSink::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

void ClockPacedSink::catchUp()
{
    double now = clock_.now();
    if (paused_ || queued_ == 0) {
        // Time spent paused or empty is passed over, so frames queued later do not count as heard
        // at once.
        heardUpTo_ = now;
        return;
    }
    // The small addition keeps rounding from losing a frame: 440.9999999 counts as 441, not 440.
    auto heard = size_t(std::floor((now - heardUpTo_) * AUDIO_RATE + 1e-6));
    heard = std::min(heard, queued_);
    queued_ -= heard;
    // Whole frames only, so the fraction of a frame not yet heard is kept.
    heardUpTo_ = queued_ == 0 ? now : heardUpTo_ + double(heard) / AUDIO_RATE;
}

AudioCount ClockPacedSink::writable()
{
    std::lock_guard lock(mutex_);
    if (auto f = notOpen()) return {0, *f};
    catchUp();
    return {bufferFrames_ - queued_, {}};
}

AudioCount ClockPacedSink::wait(size_t frames)
{
    std::unique_lock lock(mutex_);
    frames = std::min(frames, bufferFrames_);
    for (;;) {
        if (auto f = notOpen()) return {0, *f};
        catchUp();
        size_t room = bufferFrames_ - queued_;
        if (room >= frames || interrupted_) {
            // One interrupt ends one wait; the flag stays set until then, so an interrupt that
            // came before the wait still counts.
            interrupted_ = false;
            return {room, {}};
        }
        // Paused, nothing comes free until resume() or interrupt().
        if (paused_) {
            woken_.wait(lock);
            continue;
        }
        double seconds = double(frames - room) / AUDIO_RATE;
        woken_.wait_for(lock, std::chrono::duration<double>(seconds));
    }
}

void ClockPacedSink::interrupt()
{
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    woken_.notify_all();
}

AudioCount ClockPacedSink::write(const int16_t* /*samples*/, size_t frames)
{
    std::lock_guard lock(mutex_);
    if (auto f = notOpen()) return {0, *f};
    catchUp();
    size_t n = std::min(frames, bufferFrames_ - queued_);
    queued_ += n;
    return {n, {}};
}

AudioCount ClockPacedSink::delay()
{
    std::lock_guard lock(mutex_);
    if (auto f = notOpen()) return {0, *f};
    catchUp();
    return {queued_, {}};
}

AudioStatus ClockPacedSink::pause()
{
    std::lock_guard lock(mutex_);
    if (auto f = notOpen()) return *f;
    // Must come before paused_ is set, since a paused catchUp() would discard the frames heard
    // since the last call.
    catchUp();
    paused_ = true;
    return {};
}

AudioStatus ClockPacedSink::resume()
{
    std::lock_guard lock(mutex_);
    if (auto f = notOpen()) return *f;
    paused_ = false;
    // Starts counting from now, or the next catchUp() would take the whole pause as time heard.
    heardUpTo_ = clock_.now();
    woken_.notify_all();
    return {};
}

AudioStatus ClockPacedSink::drop()
{
    std::lock_guard lock(mutex_);
    if (auto f = notOpen()) return *f;
    queued_ = 0;
    paused_ = false;
    heardUpTo_ = clock_.now();
    woken_.notify_all();
    return {};
}

}  // namespace talv
