#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/audio_sink.h"
#include "platform/clock.h"

namespace talv {

struct FakeSinkConfig {
    size_t bufferFrames = 2205;  // 50 ms
    size_t periodFrames = 551;
    bool canPause = true;
    bool canRewind = false;  // takes back frames queued and not heard yet
    // Frames delay() says beyond those really queued (fewer when negative),
    // as the ALSA pulse plugin's delay is hundreds of frames off at a pause.
    int delayError = 0;
    // The delay says exactly where a pause stopped the sound, as the
    // sound server's own output does (delayError then holds while it
    // plays: its timing between updates is a guess).
    bool delayExactWhilePaused = false;
};

// A sound device for tests: it plays exactly 44100 frames a second of its
// clock, and keeps every frame it played with the time it was heard. When
// its queue runs dry it stops, and starts again with the next write.
class FakeSink : public AudioSink {
public:
    struct HeardFrame {
        double time;
        int16_t left, right;
    };

    FakeSink(const Clock& clock, FakeSinkConfig config = {}) : clock_(clock), config_(config) {}

    AudioStatus open() override;
    void close() override;
    bool isOpen() const override;
    size_t bufferFrames() const override { return config_.bufferFrames; }
    size_t periodFrames() const override { return config_.periodFrames; }

    AudioCount writable() override;
    AudioCount wait(size_t frames) override;
    void interrupt() override;
    AudioCount write(const int16_t* samples, size_t frames) override;
    AudioCount delay() override;
    AudioStatus pause() override;
    AudioStatus resume() override;
    AudioStatus drop() override;
    bool canRewind() const override { return config_.canRewind; }
    AudioStatus rewind(size_t frames) override;
    bool delayExactWhilePaused() const override { return config_.delayExactWhilePaused; }

    // Moves the clock (a virtual clock is not thread-safe) under the sink's
    // lock, where the sink reads it, and wakes a waiting writer.
    void moveClock(const std::function<void()>& move);
    // From now on every operation fails with `error` (None heals it); what
    // was queued is lost.
    void failWith(AudioError error);

    // Every frame heard so far, in order.
    std::vector<HeardFrame> heard();
    bool paused();

private:
    void catchUp();  // plays what the clock says has been heard since last time
    std::optional<AudioStatus> failing() const;

    const Clock& clock_;
    FakeSinkConfig config_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool open_ = false;
    bool paused_ = false;
    bool interrupted_ = false;
    bool running_ = false;  // frames are being heard
    double runningSince_ = 0;
    uint64_t heardSinceStart_ = 0;
    AudioError error_ = AudioError::None;
    std::deque<std::pair<int16_t, int16_t>> queue_;
    std::vector<HeardFrame> heard_;
};

} // namespace talv
