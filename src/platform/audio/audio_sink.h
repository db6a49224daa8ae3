#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace talv {

// CD audio as the sound system gets it: 44100 stereo frames a second of
// signed 16-bit samples, left first, in the machine's byte order.
constexpr unsigned AUDIO_RATE = 44100;
constexpr unsigned AUDIO_CHANNELS = 2;
// The sound buffer of an ALSA output, and its period: half a second in
// quarters, as aplay plays. The writer (and a sound server's client thread)
// wakes once a period or twice, so smaller costs CPU: a tenth of a second in
// quarters cost four times as much. Pause, stop and seek silence at once; a
// channel change or a beep is heard within the buffer. (The sound server's
// own output keeps seconds and rewrites them instead: pulse_sink.h.)
constexpr unsigned SOUND_BUFFER_MILLISECONDS = 500;
constexpr unsigned SOUND_PERIOD_MILLISECONDS = 125;

enum class AudioError {
    None,
    NoDevice,     // the device cannot be opened: no card, no server, a wrong name
    Format,       // the device refuses 44.1 kHz stereo S16
    Unsupported,  // the sink cannot do this (pause on some devices)
    NotOpen,
    Io,  // the device failed while running
};

// What a sink operation did: an error and a short text for the user, or ok.
struct AudioStatus {
    AudioError error = AudioError::None;
    std::string message;
    bool ok() const { return error == AudioError::None; }
    static AudioStatus failure(AudioError e, std::string text) { return {e, std::move(text)}; }
};

// A count of frames, or the error that stopped the operation.
struct AudioCount {
    size_t frames = 0;
    AudioStatus status;
    bool ok() const { return status.ok(); }
};

// Where CD audio goes to be heard. Operations report errors as values and
// print nothing. One thread may wait() while another calls the rest, as long
// as the callers serialise everything but wait() and interrupt() among
// themselves.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    virtual AudioStatus open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // How many frames the sink can hold queued: what the writer keeps it
    // filled to, so also how soon a change to the samples is heard.
    virtual size_t bufferFrames() const = 0;
    // The steps in which room comes free: wait() for more than this may
    // wake early (the pulse plugin signals every period, whatever was asked).
    virtual size_t periodFrames() const = 0;

    // Frames that can be written now without blocking.
    virtual AudioCount writable() = 0;
    // Sleeps until at least `frames` can be written, or interrupt() is
    // called, or the device fails. Returns what writable() would.
    virtual AudioCount wait(size_t frames) = 0;
    // Makes the current or the next wait() return at once.
    virtual void interrupt() = 0;
    // Queues up to `frames` interleaved stereo frames without blocking;
    // returns how many it took.
    virtual AudioCount write(const int16_t* samples, size_t frames) = 0;

    // Frames written but not yet heard.
    virtual AudioCount delay() = 0;
    // Holds the queued audio silent where it is; Unsupported when the device
    // cannot, and the caller then drops and writes again.
    virtual AudioStatus pause() = 0;
    virtual AudioStatus resume() = 0;
    // Forgets everything queued; the sink takes new frames at once.
    virtual AudioStatus drop() = 0;

    // Whether rewind() works: it takes back the last `frames` frames
    // written, and the next write goes where they began. Frames the device
    // has played by then stay played and the rest of the write still lands
    // on its own place, so nothing is heard twice and nothing is lost.
    virtual bool canRewind() const { return false; }
    virtual AudioStatus rewind(size_t) { return AudioStatus::failure(AudioError::Unsupported, "cannot rewind"); }
    // Whether delay() after a pause() that succeeded says exactly what was
    // heard before the sound stopped (an ALSA plugin then reports its
    // whole buffer).
    virtual bool delayExactWhilePaused() const { return false; }
};

} // namespace talv
