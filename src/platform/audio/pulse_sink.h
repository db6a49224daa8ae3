#pragma once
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
    // asks for more: the writer wakes once a step. The server holds the
    // rest of the buffer in the device and rewinds it when the sink
    // rewrites, so a long buffer costs no promptness.
    unsigned bufferMilliseconds = 2000;
    unsigned requestMilliseconds = 750;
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
    bool delayExactWhilePaused() const override { return true; }

private:
    // With the loop locked: the stream or the context has failed.
    bool brokenLocked() const;
    AudioStatus brokenStatusLocked() const;
    // With the loop locked: waits for an operation of the server to end;
    // false when the connection went.
    bool finishLocked(pa_operation* op);
    AudioCount writableLocked();
    void teardown();

    PulseSinkConfig config_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    size_t bufferFrames_ = 0;
    size_t periodFrames_ = 0;
    size_t pendingRewind_ = 0;  // frames the next write goes back over
    bool corked_ = false;
    bool interrupted_ = false;
};

} // namespace talv
