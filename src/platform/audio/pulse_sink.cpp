#include "platform/audio/pulse_sink.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace talv {

namespace {

constexpr size_t FRAME_BYTES = AUDIO_CHANNELS * sizeof(int16_t);

void signalLoop(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }
void onContextState(pa_context*, void* loop) { signalLoop(loop); }
void onStreamState(pa_stream*, void* loop) { signalLoop(loop); }
void onStreamWrite(pa_stream*, size_t, void* loop) { signalLoop(loop); }
void onSuccess(pa_stream*, int, void* loop) { signalLoop(loop); }

// A server that stopped answering (a stopped process, a hung machine) must
// not hold the player for good: an operation or a connection not answered
// in this long is given up as a failure. Long enough for a loaded machine.
constexpr pa_usec_t ANSWER_TIMEOUT_USEC = 2 * 1000 * 1000;

struct AnswerTimeout {
    pa_threaded_mainloop* loop = nullptr;
    bool expired = false;
};

void onAnswerTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata)
{
    auto* timeout = static_cast<AnswerTimeout*>(userdata);
    timeout->expired = true;
    pa_threaded_mainloop_signal(timeout->loop, 0);
}

// The stream played its last frame (the end of a play or a beep): it waits
// for the next write, and the time since is no longer heard.
void onUnderflow(pa_stream*, void* sink) { static_cast<PulseSink*>(sink)->noteRanDry(); }

uint32_t bytesFor(unsigned milliseconds) { return uint32_t(uint64_t(AUDIO_RATE) * milliseconds / 1000) * FRAME_BYTES; }

pa_buffer_attr bufferAttributes(const PulseSinkConfig& config)
{
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = bytesFor(config.bufferMilliseconds);
    // Play from the first frame: a short last write must not wait for more.
    attr.prebuf = FRAME_BYTES;
    attr.minreq = bytesFor(config.requestMilliseconds);
    attr.fragsize = uint32_t(-1);
    return attr;
}

}  // namespace

PulseSink::PulseSink(PulseSinkConfig config) : config_(std::move(config)) {}

PulseSink::~PulseSink()
{
    close();
    if (loop_) {
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }
}

bool PulseSink::brokenLocked() const
{
    return !context_ || !stream_ || pa_context_get_state(context_) != PA_CONTEXT_READY ||
           pa_stream_get_state(stream_) != PA_STREAM_READY;
}

AudioStatus PulseSink::brokenStatusLocked() const
{
    if (!stream_) return AudioStatus::failure(AudioError::NotOpen, "sound server not connected");
    int err = context_ ? pa_context_errno(context_) : PA_ERR_CONNECTIONTERMINATED;
    return AudioStatus::failure(AudioError::Io, std::string("sound server lost: ") + pa_strerror(err));
}

bool PulseSink::waitLocked(const std::function<bool()>& over)
{
    AnswerTimeout timeout{loop_};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    struct timeval at;
    pa_timeval_add(pa_gettimeofday(&at), ANSWER_TIMEOUT_USEC);
    pa_time_event* event = api->time_new(api, &at, onAnswerTimeout, &timeout);
    while (!over() && !timeout.expired) pa_threaded_mainloop_wait(loop_);
    if (event) api->time_free(event);
    return !timeout.expired || over();
}

bool PulseSink::finishLocked(pa_operation* op)
{
    if (!op) return false;
    const bool answered = waitLocked([&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING || brokenLocked(); });
    if (!answered || pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
    bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return done;
}

// With the loop locked: forgets the connection.
void PulseSink::teardown()
{
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        if (pa_stream_get_state(stream_) == PA_STREAM_READY) pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pendingRewind_ = 0;
    corked_ = false;
    ranDry_ = false;
}

AudioStatus PulseSink::open()
{
    if (AudioStatus s = startLoop(); !s.ok()) return s;
    pa_threaded_mainloop_lock(loop_);
    if (!brokenLocked()) {
        pa_threaded_mainloop_unlock(loop_);
        return {};
    }
    teardown();
    AudioStatus s = connectContextLocked();
    if (s.ok()) s = connectStreamLocked();
    if (!s.ok()) teardown();
    pa_threaded_mainloop_unlock(loop_);
    return s;
}

AudioStatus PulseSink::startLoop()
{
    if (loop_) return {};
    loop_ = pa_threaded_mainloop_new();
    // Named before it starts: naming it later names the caller.
    if (loop_) pa_threaded_mainloop_set_name(loop_, "talv-pulse");
    if (!loop_ || pa_threaded_mainloop_start(loop_) < 0)
        return AudioStatus::failure(AudioError::NoDevice, "cannot start the sound server's client");
    return {};
}

AudioStatus PulseSink::connectContextLocked()
{
    // Without shared memory: every block the server is done with would be
    // handed back in a message of its own, which wakes the client two or
    // three times a second more than the audio needs; 176 kB a second
    // through the socket costs less.
    pa_proplist* contextProps = pa_proplist_new();
    pa_proplist_sets(contextProps, PA_PROP_APPLICATION_NAME, "talv");
    pa_proplist_sets(contextProps, "context.force.disable.shm", "true");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "talv", contextProps);
    pa_proplist_free(contextProps);
    if (!context_) return AudioStatus::failure(AudioError::NoDevice, "cannot make a sound server connection");
    pa_context_set_state_callback(context_, onContextState, loop_);
    auto noServer = [this] {
        return AudioStatus::failure(AudioError::NoDevice,
                                    std::string("no sound server: ") + pa_strerror(pa_context_errno(context_)));
    };
    // A machine without a running server falls back to ALSA; starting one
    // would be a surprise.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return noServer();
    const bool connected = waitLocked([&] {
        pa_context_state_t st = pa_context_get_state(context_);
        return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
    });
    if (!connected) return AudioStatus::failure(AudioError::NoDevice, "no sound server: it does not answer");
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) return noServer();
    return {};
}

AudioStatus PulseSink::connectStreamLocked()
{
    pa_sample_spec cdAudio{PA_SAMPLE_S16NE, AUDIO_RATE, AUDIO_CHANNELS};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    stream_ = pa_stream_new_with_proplist(context_, "CD audio", &cdAudio, nullptr, props);
    pa_proplist_free(props);
    if (!stream_)
        return AudioStatus::failure(AudioError::Format, std::string("sound server refuses 44100 Hz stereo S16: ") +
                                                            pa_strerror(pa_context_errno(context_)));
    pa_stream_set_state_callback(stream_, onStreamState, loop_);
    pa_stream_set_write_callback(stream_, onStreamWrite, loop_);
    pa_stream_set_underflow_callback(stream_, onUnderflow, this);
    pa_buffer_attr attr = bufferAttributes(config_);
    // Not monotonic: after a cork the server says where the sound really
    // stopped, which can be before what was interpolated.
    // No automatic timing updates: each wakes the client. The sink asks for
    // one now and then as it writes (the clocks drift apart only slowly), and
    // one after every pause and drop.
    auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_NOT_MONOTONIC);
    const char* device = config_.sink.empty() ? nullptr : config_.sink.c_str();
    if (pa_stream_connect_playback(stream_, device, &attr, flags, nullptr, nullptr) < 0)
        return AudioStatus::failure(AudioError::NoDevice, std::string("cannot play to the sound server: ") +
                                                              pa_strerror(pa_context_errno(context_)));
    const bool ready = waitLocked([&] {
        pa_stream_state_t st = pa_stream_get_state(stream_);
        return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st);
    });
    if (!ready || pa_stream_get_state(stream_) != PA_STREAM_READY)
        return AudioStatus::failure(AudioError::NoDevice,
                                    std::string("cannot play to ") + (device ? device : "the sound server") + ": " +
                                        (ready ? pa_strerror(pa_context_errno(context_)) : "it does not answer"));
    const pa_buffer_attr* got = pa_stream_get_buffer_attr(stream_);
    bufferFrames_ = got ? got->tlength / FRAME_BYTES : attr.tlength / FRAME_BYTES;
    periodFrames_ = got ? got->minreq / FRAME_BYTES : attr.minreq / FRAME_BYTES;
    ranDry_ = true;  // it starts with the first write
    return {};
}

void PulseSink::close()
{
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    teardown();
    pa_threaded_mainloop_signal(loop_, 0);
    pa_threaded_mainloop_unlock(loop_);
}

AudioCount PulseSink::writableLocked()
{
    if (brokenLocked()) return {0, brokenStatusLocked()};
    size_t n = pa_stream_writable_size(stream_);
    if (n == size_t(-1)) return {0, brokenStatusLocked()};
    return {std::min(n / FRAME_BYTES + pendingRewind_, bufferFrames_ + pendingRewind_), {}};
}

AudioCount PulseSink::writable()
{
    if (!loop_) return {0, AudioStatus::failure(AudioError::NotOpen, "sound server not connected")};
    pa_threaded_mainloop_lock(loop_);
    AudioCount c = writableLocked();
    pa_threaded_mainloop_unlock(loop_);
    return c;
}

AudioCount PulseSink::wait(size_t frames)
{
    if (!loop_) return {0, AudioStatus::failure(AudioError::NotOpen, "sound server not connected")};
    // The server asks for more a request at a time; waiting for more than
    // that would never end.
    frames = std::clamp<size_t>(frames, 1, std::max<size_t>(1, periodFrames_));
    pa_threaded_mainloop_lock(loop_);
    AudioCount c;
    for (;;) {
        c = writableLocked();
        if (interrupted_ || !c.ok() || c.frames >= frames) break;
        // Woken by the server's request for more, a failure, or interrupt().
        pa_threaded_mainloop_wait(loop_);
    }
    interrupted_ = false;
    pa_threaded_mainloop_unlock(loop_);
    return c;
}

void PulseSink::interrupt()
{
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    interrupted_ = true;
    pa_threaded_mainloop_signal(loop_, 0);
    pa_threaded_mainloop_unlock(loop_);
}

AudioCount PulseSink::write(const int16_t* samples, size_t frames)
{
    if (!loop_) return {0, AudioStatus::failure(AudioError::NotOpen, "sound server not connected")};
    if (frames == 0) return {};
    pa_threaded_mainloop_lock(loop_);
    AudioCount c;
    if (brokenLocked()) {
        c.status = brokenStatusLocked();
    } else {
        // A rewind is a seek back from where the last write ended; data that
        // lands before what the device has taken makes the server rewind
        // the device (or is dropped where it cannot).
        int64_t offset = -int64_t(pendingRewind_ * FRAME_BYTES);
        if (pa_stream_write(stream_, samples, frames * FRAME_BYTES, nullptr, offset, PA_SEEK_RELATIVE) < 0) {
            c.status = AudioStatus::failure(AudioError::Io, std::string("writing to the sound server failed: ") +
                                                                pa_strerror(pa_context_errno(context_)));
        } else {
            c.frames = frames;
            pendingRewind_ = 0;
            auto now = std::chrono::steady_clock::now();
            if (ranDry_) {
                // Stopped where it ran dry, the stream starts again with this
                // write: the timing from now on, before the delay is asked.
                ranDry_ = false;
                nextTimingUpdate_ = now + TIMING_UPDATE_INTERVAL;
                finishLocked(pa_stream_update_timing_info(stream_, onSuccess, loop_));
            } else if (now >= nextTimingUpdate_) {
                nextTimingUpdate_ = now + TIMING_UPDATE_INTERVAL;
                if (pa_operation* op = pa_stream_update_timing_info(stream_, nullptr, nullptr)) pa_operation_unref(op);
            }
        }
    }
    pa_threaded_mainloop_unlock(loop_);
    return c;
}

AudioCount PulseSink::delay()
{
    if (!loop_) return {0, AudioStatus::failure(AudioError::NotOpen, "sound server not connected")};
    pa_threaded_mainloop_lock(loop_);
    AudioCount c;
    if (brokenLocked()) {
        c.status = brokenStatusLocked();
    } else if (const pa_timing_info* t = pa_stream_get_timing_info(stream_);
               corked_ && t && !t->write_index_corrupt && !t->read_index_corrupt) {
        // Corked, the server's indexes are the exact answer, to the frame.
        int64_t queued = (t->write_index - t->read_index) / int64_t(FRAME_BYTES) - int64_t(pendingRewind_);
        c.frames = size_t(std::max<int64_t>(0, queued));
    } else if (t && !t->write_index_corrupt && !t->read_index_corrupt) {
        // From the server's last timing, moved on by the time since. (Not
        // the library's interpolation: it follows a flush's jump of the
        // indexes only over a second or more, and until then tells seconds
        // still queued where a beep written after the drop has long been
        // heard.) A stream that ran dry stopped where its last frame went,
        // and the write after that asks for the timing again.
        struct timeval now;
        double seconds = double(t->write_index - t->read_index) / (FRAME_BYTES * AUDIO_RATE) +
                         double(t->sink_usec) / 1e6 -
                         double(pa_timeval_diff(pa_gettimeofday(&now), &t->timestamp)) / 1e6;
        int64_t queued = std::llround(seconds * AUDIO_RATE) - int64_t(pendingRewind_);
        c.frames = size_t(std::max<int64_t>(0, queued));
    } else {
        pa_usec_t usec = 0;
        int negative = 0;
        if (pa_stream_get_latency(stream_, &usec, &negative) < 0) {
            c.status = AudioStatus::failure(AudioError::Io, "the sound server gives no timing yet");
        } else {
            int64_t queued = negative ? 0 : int64_t(std::llround(double(usec) * AUDIO_RATE / 1e6));
            c.frames = size_t(std::max<int64_t>(0, queued - int64_t(pendingRewind_)));
        }
    }
    pa_threaded_mainloop_unlock(loop_);
    return c;
}

AudioStatus PulseSink::pause()
{
    if (!loop_) return AudioStatus::failure(AudioError::NotOpen, "sound server not connected");
    pa_threaded_mainloop_lock(loop_);
    AudioStatus s;
    // Corked, the server takes back what the device holds; the timing asked
    // for afterwards says where the sound stopped.
    if (brokenLocked() || !finishLocked(pa_stream_cork(stream_, 1, onSuccess, loop_)) ||
        !finishLocked(pa_stream_update_timing_info(stream_, onSuccess, loop_)) ||
        !finishLocked(pa_stream_update_timing_info(stream_, onSuccess, loop_)))
        s = brokenLocked() ? brokenStatusLocked()
                           : AudioStatus::failure(AudioError::Io, "cannot pause the sound server's stream");
    else
        corked_ = true;
    pa_threaded_mainloop_unlock(loop_);
    return s;
}

AudioStatus PulseSink::resume()
{
    if (!loop_) return AudioStatus::failure(AudioError::NotOpen, "sound server not connected");
    pa_threaded_mainloop_lock(loop_);
    AudioStatus s;
    if (brokenLocked() || !finishLocked(pa_stream_cork(stream_, 0, onSuccess, loop_)))
        s = brokenLocked() ? brokenStatusLocked()
                           : AudioStatus::failure(AudioError::Io, "cannot resume the sound server's stream");
    else
        corked_ = false;
    pa_threaded_mainloop_unlock(loop_);
    return s;
}

AudioStatus PulseSink::drop()
{
    if (!loop_) return AudioStatus::failure(AudioError::NotOpen, "sound server not connected");
    pa_threaded_mainloop_lock(loop_);
    AudioStatus s;
    // Corked first, so the device lets go of what it holds; then emptied,
    // and the timing asked for again so the delay counts from here.
    bool ok = !brokenLocked() && (corked_ || finishLocked(pa_stream_cork(stream_, 1, onSuccess, loop_))) &&
              finishLocked(pa_stream_flush(stream_, onSuccess, loop_)) &&
              finishLocked(pa_stream_update_timing_info(stream_, onSuccess, loop_)) &&
              finishLocked(pa_stream_cork(stream_, 0, onSuccess, loop_));
    if (!ok)
        s = brokenLocked() ? brokenStatusLocked() : AudioStatus::failure(AudioError::Io, "cannot stop the sound server's stream");
    pendingRewind_ = 0;
    corked_ = false;
    // Empty, the stream starts again with the next write.
    ranDry_ = true;
    pa_threaded_mainloop_unlock(loop_);
    return s;
}

AudioStatus PulseSink::rewind(size_t frames)
{
    if (!loop_) return AudioStatus::failure(AudioError::NotOpen, "sound server not connected");
    pa_threaded_mainloop_lock(loop_);
    pendingRewind_ += frames;
    pa_threaded_mainloop_unlock(loop_);
    return {};
}

} // namespace talv
