#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "platform/audio/audio_sink.h"

// libpulse's handles, declared as it does, so this header needs not include it.
typedef struct pa_threaded_mainloop pa_threaded_mainloop;
typedef struct pa_context pa_context;
typedef struct pa_stream pa_stream;
typedef struct pa_operation pa_operation;

namespace talv {

struct PulseSinkConfig {
    std::string sink;  // the server's sink to play to; empty: its default
    // What the server is asked to keep queued, and the step in which it
    // asks for more: the writer wakes once a step. The server gives the
    // device what is left beyond two steps (here a second), and rewinds it
    // when the sink rewrites, so the long buffer costs no promptness; with
    // little left the server itself wakes very often (2 s in 1-s steps cost
    // it 6 % of a core instead of 0.25 %).
    unsigned bufferMilliseconds = 4000;
    unsigned requestMilliseconds = 1500;
};

// The sound system through libpulse: a PulseAudio server, or PipeWire's
// pulse server. The server keeps seconds of audio and lets a client write
// again over what it has not played (rewind()), so a change to the samples
// is heard within the server's own latency while the writer sleeps.
class PulseSink : public AudioSink {
public:
    explicit PulseSink(PulseSinkConfig config = {});
    ~PulseSink() override;
    PulseSink(const PulseSink&) = delete;
    PulseSink& operator=(const PulseSink&) = delete;

    AudioStatus open() override;
    void close() override;
    bool isOpen() const override { return stream_ != nullptr; }
    size_t bufferFrames() const override { return bufferFrames_; }
    size_t periodFrames() const override { return periodFrames_; }

    AudioCount writable() override;
    AudioCount wait(size_t frames) override;
    void interrupt() override;
    AudioCount write(const int16_t* samples, size_t frames) override;
    AudioCount delay() override;
    AudioStatus pause() override;
    AudioStatus resume() override;
    AudioStatus drop() override;
    bool canRewind() const override { return true; }
    AudioStatus rewind(size_t frames) override;
    // From the client thread, with the loop locked: the stream ran dry.
    void noteRanDry() { ranDry_ = true; }
    bool delayExactWhilePaused() const override { return true; }

private:
    // With the loop locked: the stream or the context has failed.
    bool brokenLocked() const;
    AudioStatus brokenStatusLocked() const;
    // With the loop locked: waits for an operation of the server to end;
    // false when the connection went.
    bool finishLocked(pa_operation* op);
    // With the loop locked: sleeps until `over` holds or the server has
    // been silent too long (false then).
    bool waitLocked(const std::function<bool()>& over);
    AudioCount writableLocked();
    void teardown();
    // The steps of open(): the client's own thread, once; then, with the
    // loop locked, the connection to the server and the stream on it.
    AudioStatus startLoop();
    AudioStatus connectContextLocked();
    AudioStatus connectStreamLocked();

    PulseSinkConfig config_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    size_t bufferFrames_ = 0;
    size_t periodFrames_ = 0;
    size_t pendingRewind_ = 0;  // frames the next write goes back over
    bool corked_ = false;
    bool ranDry_ = false;  // the stream ran out of frames since the last write
    bool interrupted_ = false;
    // The server's clock and this machine's drift apart by some parts in a
    // million: a timing update every few seconds keeps the heard position
    // within a frame.
    static constexpr std::chrono::seconds TIMING_UPDATE_INTERVAL{5};
    std::chrono::steady_clock::time_point nextTimingUpdate_{};
};

} // namespace talv
