#pragma once
// The play head a drive moves: one that goes by the clock alone, or one
// whose frames are heard. Frames are absolute Red Book frames.
#include <cstdint>
#include <type_traits>
#include <utility>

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

// A play head that is one of the transports: `Held` is the transport
// itself or a reference to one kept elsewhere.
template <class Held>
class TransportPlayHead : public PlayHead {
public:
    template <class Made>
    explicit TransportPlayHead(Made&& made) : transport_(std::forward<Made>(made)) {}
    const std::remove_reference_t<Held>& transport() const { return transport_; }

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
    Held transport_;
};

// 75 frames a second of the clock, heard by nobody: what the tests, the
// rig and a simulation at another speed use.
using ClockPlayHead = TransportPlayHead<Transport>;
// The frames played into a sound output: the head is the frame heard
// (asking measures the sound output, which moves the transport on).
using AudioPlayHead = TransportPlayHead<AudioTransport&>;

}  // namespace talv
