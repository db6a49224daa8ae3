#pragma once
#include <string>

#include "platform/audio/audio_sink.h"

// libasound2's handle, declared as it does, so this header needs not include it.
typedef struct _snd_pcm snd_pcm_t;

namespace talv {

struct AlsaSinkConfig {
    std::string device = "default";
    // The buffer is what is queued ahead of the sound, so also how soon a
    // change of channels or volume, or a beep, is heard; the writer (and the
    // sound server's client thread) wakes once a period or twice. Half a
    // second in quarters, as aplay plays: with a tenth of a second in
    // quarters the sound cost four times the CPU. Pause, stop and seek do
    // not wait for the buffer: they silence at once; a channel change or a
    // beep is heard within it.
    unsigned bufferMilliseconds = 500;
    unsigned periodMilliseconds = 125;
};

// The sound system through libasound2. "default" reaches PipeWire,
// PulseAudio or the card itself, whichever the machine has.
class AlsaSink : public AudioSink {
public:
    explicit AlsaSink(AlsaSinkConfig config = {});
    ~AlsaSink() override;
    AlsaSink(const AlsaSink&) = delete;
    AlsaSink& operator=(const AlsaSink&) = delete;

    AudioStatus open() override;
    void close() override;
    bool isOpen() const override { return pcm_ != nullptr; }
    size_t bufferFrames() const override { return bufferFrames_; }
    size_t periodFrames() const override { return periodFrames_; }
    bool canPause() const { return canPause_; }

    AudioCount writable() override;
    AudioCount wait(size_t frames) override;
    void interrupt() override;
    AudioCount write(const int16_t* samples, size_t frames) override;
    AudioCount delay() override;
    AudioStatus pause() override;
    AudioStatus resume() override;
    AudioStatus drop() override;

private:
    // Brings the device back after an underrun or a suspend; false when it
    // stays broken.
    bool recover(int err);
    AudioStatus failure(const char* what, int err);

    AlsaSinkConfig config_;
    snd_pcm_t* pcm_ = nullptr;
    int wakeFd_ = -1;  // an eventfd that interrupt() makes readable
    size_t bufferFrames_ = 0;
    size_t periodFrames_ = 0;
    bool canPause_ = false;
};

} // namespace talv
