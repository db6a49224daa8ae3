/*
 * Plays interleaved 16-bit stereo through an ALSA device opened in non-blocking mode. A writer
 * sleeps in wait() until the device has room, then hands frames to write(), which takes what fits
 * and returns. Underruns and suspends are repaired on the way by recover(), while errors that go
 * through failure() set broken_, which makes the next open() close the device and start again. An
 * eventfd polled beside the device lets another thread end the sleep through interrupt(). The
 * other operations need a successful open() first and report NotOpen without one.
 */
#include "platform/audio/alsa_sink.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace talv {

namespace {

// ALSA and its plugins print their complaints on stderr, which is the
// player's screen; the sink reports them as values instead.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Unlike failure(), this leaves broken_ alone: it serves only the set-up steps, and open() closes
// the device when one of them fails.
AudioStatus refuses(const char* what, int err)
{
    return AudioStatus::failure(AudioError::Format, std::string("sound device refuses ") + what + ": " + snd_strerror(err));
}

}  // namespace

AlsaSink::AlsaSink(AlsaSinkConfig config) : config_(std::move(config)) {}

AlsaSink::~AlsaSink() { close(); }

// For errors that recover() cannot mend. The handle stays open, but broken_ keeps open() from
// taking it for a working device.
AudioStatus AlsaSink::failure(const char* what, int err)
{
    broken_ = true;
    return AudioStatus::failure(AudioError::Io, std::string(what) + ": " + snd_strerror(err));
}

AudioStatus AlsaSink::open()
{
    // Opening a working device again changes nothing, so audio already queued plays on.
    if (pcm_ && !broken_ && snd_pcm_state(pcm_) != SND_PCM_STATE_DISCONNECTED) return {};
    // A device that failed (a sound server behind it gone) is opened afresh.
    if (pcm_) close();
    snd_lib_error_set_handler(ignoreAlsaMessage);
    // Non-blocking mode is what makes a full buffer answer -EAGAIN in write() instead of putting
    // the caller to sleep.
    int err = snd_pcm_open(&pcm_, config_.device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
        pcm_ = nullptr;
        return AudioStatus::failure(AudioError::NoDevice,
                                    "cannot open sound device " + config_.device + ": " + snd_strerror(err));
    }
    // The order matters: the software parameters use the period size that the hardware parameters
    // settle. After a failure the later steps are skipped.
    AudioStatus s = setHardwareParameters();
    if (s.ok()) s = setSoftwareParameters();
    if (s.ok() && (err = snd_pcm_prepare(pcm_)) < 0) s = failure("cannot prepare the sound device", err);
    if (s.ok() && (wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) < 0)
        s = AudioStatus::failure(AudioError::Io, "cannot make an eventfd");
    // A half-opened device is not kept: close() also clears broken_ and the sizes, so the next
    // open() begins from nothing.
    if (!s.ok()) close();
    return s;
}

AudioStatus AlsaSink::setHardwareParameters()
{
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_hw_params_any(pcm_, hw);
    int err;
    // Lets ALSA's plugins convert the rate, so a card that does not run at 44100 Hz itself can
    // still accept the exact rate asked for below.
    if ((err = snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1)) < 0) return refuses("resampling", err);
    if ((err = snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
        return refuses("interleaved access", err);
    if ((err = snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16)) < 0) return refuses("S16", err);
    if ((err = snd_pcm_hw_params_set_channels(pcm_, hw, AUDIO_CHANNELS)) < 0) return refuses("stereo", err);
    if ((err = snd_pcm_hw_params_set_rate(pcm_, hw, AUDIO_RATE, 0)) < 0) return refuses("44100 Hz", err);
    // ALSA takes microseconds: 500 ms becomes 500000. The "near" calls may settle on other times,
    // so the sizes are read back in frames once the parameters are installed.
    unsigned bufferUs = config_.bufferMilliseconds * 1000, periodUs = config_.periodMilliseconds * 1000;
    if ((err = snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &bufferUs, nullptr)) < 0)
        return refuses("the buffer time", err);
    if ((err = snd_pcm_hw_params_set_period_time_near(pcm_, hw, &periodUs, nullptr)) < 0)
        return refuses("the period time", err);
    if ((err = snd_pcm_hw_params(pcm_, hw)) < 0) return refuses("the parameters", err);
    snd_pcm_uframes_t buffer = 0, period = 0;
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    bufferFrames_ = buffer;
    periodFrames_ = period;
    canPause_ = snd_pcm_hw_params_can_pause(hw) == 1;
    return {};
}

AudioStatus AlsaSink::setSoftwareParameters()
{
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    snd_pcm_sw_params_current(pcm_, sw);
    // Start with the first frame: the writer always hands over a whole
    // chunk at once, and a short last write must not wait for more.
    snd_pcm_sw_params_set_start_threshold(pcm_, sw, 1);
    // Poll reports room only once a whole period is free, which keeps the writer's wake-ups few.
    snd_pcm_sw_params_set_avail_min(pcm_, sw, periodFrames_);
    int err = snd_pcm_sw_params(pcm_, sw);
    return err < 0 ? refuses("the software parameters", err) : AudioStatus{};
}

// Queued audio is thrown away, not played out. Each handle is reset after its release, so a second
// call, or one after a partly failed open(), does no harm.
void AlsaSink::close()
{
    if (pcm_) {
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
    bufferFrames_ = periodFrames_ = 0;
    broken_ = false;
}

bool AlsaSink::recover(int err)
{
    // After an underrun the device is prepared again with an empty queue, and the next write
    // starts it because the start threshold is one frame. The last argument keeps ALSA from
    // printing about it.
    if (err == -EPIPE || err == -ESTRPIPE || err == -EINTR) return snd_pcm_recover(pcm_, err, 1) >= 0;
    return false;
}

AudioCount AlsaSink::writable()
{
    if (!pcm_) return {0, AudioStatus::failure(AudioError::NotOpen, "sound device not open")};
    for (int attempt = 0; attempt < 3; ++attempt) {
        snd_pcm_sframes_t n = snd_pcm_avail(pcm_);
        // The count is capped at the buffer size, since around an underrun ALSA can report more
        // room than the buffer has.
        if (n >= 0) return {std::min<size_t>(size_t(n), bufferFrames_), {}};
        // An underrun only means everything queued has been heard.
        if (!recover(int(n)) && n != -EIO) return {0, failure("sound device failed", int(n))};
    }
    return {0, AudioStatus::failure(AudioError::Io, "sound device does not answer")};
}

AudioCount AlsaSink::wait(size_t frames)
{
    if (!pcm_) return {0, AudioStatus::failure(AudioError::NotOpen, "sound device not open")};
    // The device signals room a period at a time; asking for more would
    // turn the poll below into a spin.
    frames = std::clamp<size_t>(frames, 1, periodFrames_);
    int count = snd_pcm_poll_descriptors_count(pcm_);
    // Slot 0 belongs to the eventfd and the device's own descriptors follow it.
    std::vector<pollfd> fds(size_t(count) + 1);
    for (;;) {
        // Room is checked before every sleep, so a wait that is already satisfied returns without
        // polling, and an underrun is repaired here.
        AudioCount now = writable();
        if (!now.ok() || now.frames >= frames) return now;
        snd_pcm_state_t state = snd_pcm_state(pcm_);
        if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_DRAINING) {
            // Paused or stopped with a full buffer: only interrupt() helps.
            fds.resize(1);
        } else {
            fds.resize(size_t(count) + 1);
            snd_pcm_poll_descriptors(pcm_, fds.data() + 1, unsigned(count));
        }
        fds[0] = pollfd{wakeFd_, POLLIN, 0};
        // There is no timeout: the sleep ends by the device, a signal or interrupt().
        int r = poll(fds.data(), nfds_t(fds.size()), -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            return {0, AudioStatus::failure(AudioError::Io, "poll on the sound device failed")};
        }
        if (fds[0].revents & POLLIN) {
            uint64_t v;
            // Reading sets the eventfd's counter back to zero, so several interrupts that came
            // before it end just one wait. The count returned next may be below what was asked.
            [[maybe_unused]] ssize_t n = ::read(wakeFd_, &v, sizeof v);
            return writable();
        }
        if (fds.size() > 1) {
            unsigned short revents = 0;
            // A plugin's descriptors may signal events that differ from the PCM's own, so ALSA has
            // to translate them before POLLERR means anything.
            snd_pcm_poll_descriptors_revents(pcm_, fds.data() + 1, unsigned(count), &revents);
            if (revents & POLLERR) {
                // An underrun: the next writable() recovers from it.
                snd_pcm_state_t st = snd_pcm_state(pcm_);
                if (st == SND_PCM_STATE_XRUN || st == SND_PCM_STATE_SUSPENDED) continue;
                return {0, AudioStatus::failure(AudioError::Io, "sound device failed")};
            }
        }
    }
}

// The eventfd stays readable until wait() reads it, so a call made just before the poll is not
// lost. With the device closed it does nothing.
void AlsaSink::interrupt()
{
    if (wakeFd_ < 0) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

AudioCount AlsaSink::write(const int16_t* samples, size_t frames)
{
    if (!pcm_) return {0, AudioStatus::failure(AudioError::NotOpen, "sound device not open")};
    size_t done = 0;
    // Partial writes and recoveries both use up an attempt. If 600 of 1000 frames are taken, the
    // next call offers the other 400 from sample 1200; -EAGAIN then ends the loop and 600 is
    // returned without an error.
    for (int attempt = 0; done < frames && attempt < 3; ++attempt) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples + done * AUDIO_CHANNELS, frames - done);
        if (n == -EAGAIN) break;
        if (n < 0) {
            // Frames taken before the error are still counted, so the caller's position stays
            // right.
            if (!recover(int(n))) return {done, failure("writing to the sound device failed", int(n))};
            continue;
        }
        done += size_t(n);
    }
    return {done, {}};
}

AudioCount AlsaSink::delay()
{
    if (!pcm_) return {0, AudioStatus::failure(AudioError::NotOpen, "sound device not open")};
    // The pulse plugin answers -EIO for a moment after a start; ask again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        snd_pcm_state_t state = snd_pcm_state(pcm_);
        // After an underrun, or before the device is prepared, nothing is waiting to be heard, so
        // the delay is zero and not an error.
        if (state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SETUP) return {0, {}};
        snd_pcm_sframes_t d = 0;
        int err = snd_pcm_delay(pcm_, &d);
        if (err == 0) return {d < 0 ? 0 : size_t(d), {}};
        if (err == -EPIPE) return {0, {}};
    }
    return {0, AudioStatus::failure(AudioError::Io, "sound device gives no delay")};
}

AudioStatus AlsaSink::pause()
{
    if (!pcm_) return AudioStatus::failure(AudioError::NotOpen, "sound device not open");
    if (!canPause_) return AudioStatus::failure(AudioError::Unsupported, "sound device cannot pause");
    // A device that is not running has no sound to hold, so this counts as success and its state
    // stays as it was.
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) return {};
    int err = snd_pcm_pause(pcm_, 1);
    return err < 0 ? failure("cannot pause the sound device", err) : AudioStatus{};
}

AudioStatus AlsaSink::resume()
{
    if (!pcm_) return AudioStatus::failure(AudioError::NotOpen, "sound device not open");
    // Only a paused device is released; in any other state the call succeeds without doing
    // anything.
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_PAUSED) return {};
    int err = snd_pcm_pause(pcm_, 0);
    return err < 0 ? failure("cannot resume the sound device", err) : AudioStatus{};
}

AudioStatus AlsaSink::drop()
{
    if (!pcm_) return AudioStatus::failure(AudioError::NotOpen, "sound device not open");
    int err = snd_pcm_drop(pcm_);
    // Dropping leaves the device in the SETUP state, where it refuses writes; preparing it again
    // lets the next write start it.
    if (err >= 0) err = snd_pcm_prepare(pcm_);
    return err < 0 ? failure("cannot stop the sound device", err) : AudioStatus{};
}

} // namespace talv
