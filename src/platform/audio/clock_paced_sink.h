#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/audio/audio_sink.h"
#include "platform/clock.h"

namespace talv {

// A sound device that is heard by nobody: it takes 44100 frames a second
// of its clock and throws them away. With it a play head that goes by
// what has been heard moves exactly as it would through a real device, so
// --no-sound keeps every timing of the player.
class ClockPacedSink : public AudioSink {
public:
    explicit ClockPacedSink(const Clock& clock, size_t bufferFrames = SOUND_BUFFER_MILLISECONDS * AUDIO_RATE / 1000,
                            size_t periodFrames = SOUND_PERIOD_MILLISECONDS * AUDIO_RATE / 1000)
        : clock_(clock), bufferFrames_(bufferFrames), periodFrames_(periodFrames)
    {}

    AudioStatus open() override;
    void close() override;
    bool isOpen() const override;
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

private:
    void catchUp();  // forgets what the clock says has been heard by now
    std::optional<AudioStatus> notOpen() const;

    const Clock& clock_;
    size_t bufferFrames_, periodFrames_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool open_ = false;
    bool paused_ = false;
    bool interrupted_ = false;
    size_t queued_ = 0;
    double heardUpTo_ = 0;  // clock time up to which the queue has been heard
};

}  // namespace talv
