#pragma once
#include <string>

#include "platform/audio/audio_sink.h"

// libasound2's handle, declared as it does, so this header needs not include it.
typedef struct _snd_pcm snd_pcm_t;

namespace talv {

struct AlsaSinkConfig {
    std::string device = "default";
    unsigned bufferMilliseconds = SOUND_BUFFER_MILLISECONDS;
    unsigned periodMilliseconds = SOUND_PERIOD_MILLISECONDS;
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
    // The steps of open(): 44.1 kHz stereo S16 in the configured buffer,
    // then when it starts and wakes the writer.
    AudioStatus setHardwareParameters();
    AudioStatus setSoftwareParameters();

    AlsaSinkConfig config_;
    snd_pcm_t* pcm_ = nullptr;
    int wakeFd_ = -1;  // an eventfd that interrupt() makes readable
    size_t bufferFrames_ = 0;
    size_t periodFrames_ = 0;
    bool canPause_ = false;
    bool broken_ = false;  // an operation failed for good: open() starts afresh
};

} // namespace talv
