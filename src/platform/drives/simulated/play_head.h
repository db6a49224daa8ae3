#pragma once
// The play head a drive moves: one that goes by the clock alone, or one
// whose frames are heard. Frames are absolute Red Book frames.
#include <cstdint>

#include "platform/audio/audio_transport.h"
#include "platform/drives/simulated/transport.h"

namespace talv {

class PlayHead {
public:
    virtual ~PlayHead() = default;
    virtual void play(uint32_t startFrame, uint32_t frameCount) = 0;
    virtual bool pause() = 0;
    virtual bool resume() = 0;
    virtual void stop() = 0;
    virtual void seek(uint32_t frame) = 0;
    virtual bool playing() const = 0;
    virtual bool paused() const = 0;
    virtual uint32_t headFrame() const = 0;
    virtual uint32_t playEnd() const = 0;
};

// 75 frames a second of the clock, heard by nobody: what the tests, the
// rig and a simulation at another speed use.
class ClockPlayHead : public PlayHead {
public:
    explicit ClockPlayHead(const Clock& clock) : transport_(clock) {}
    const Transport& transport() const { return transport_; }

    void play(uint32_t startFrame, uint32_t frameCount) override { transport_.play(startFrame, frameCount); }
    bool pause() override { return transport_.pause(); }
    bool resume() override { return transport_.resume(); }
    void stop() override { transport_.stop(); }
    void seek(uint32_t frame) override { transport_.seek(frame); }
    bool playing() const override { return transport_.playing(); }
    bool paused() const override { return transport_.paused(); }
    uint32_t headFrame() const override { return transport_.headFrame(); }
    uint32_t playEnd() const override { return transport_.playEnd(); }

private:
    Transport transport_;
};

// The frames played into a sound output: the head is the frame heard.
class AudioPlayHead : public PlayHead {
public:
    explicit AudioPlayHead(AudioTransport& transport) : transport_(transport) {}

    void play(uint32_t startFrame, uint32_t frameCount) override { transport_.play(startFrame, frameCount); }
    bool pause() override { return transport_.pause(); }
    bool resume() override { return transport_.resume(); }
    void stop() override { transport_.stop(); }
    void seek(uint32_t frame) override { transport_.seek(frame); }
    // Asking measures the sound output, which moves the transport on.
    bool playing() const override { return transport_.playing(); }
    bool paused() const override { return transport_.paused(); }
    uint32_t headFrame() const override { return transport_.headFrame(); }
    uint32_t playEnd() const override { return transport_.playEnd(); }

private:
    AudioTransport& transport_;
};

}  // namespace talv
