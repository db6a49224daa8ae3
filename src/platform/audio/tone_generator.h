#pragma once
#include <cstddef>
#include <cstdint>

namespace talv {

// A beep mixed into the output: a sine with short raised-cosine edges so it
// starts and ends without a click.
class ToneGenerator {
public:
    void start(double hertz, double milliseconds);
    void cancel() { length_ = position_ = 0; }
    bool active() const { return position_ < length_; }
    size_t remaining() const { return length_ - position_; }
    size_t position() const { return position_; }
    // Goes back to an earlier point of the tone, after queued frames that
    // held it were thrown away.
    void rewindTo(size_t position);

    // Adds the next `frames` of the tone to interleaved stereo frames,
    // clipping at full scale, without moving on; advance() moves on.
    void mixInto(int16_t* samples, size_t frames) const;
    void advance(size_t frames);

private:
    double step_ = 0;  // radians a frame
    size_t length_ = 0, position_ = 0;
};

} // namespace talv
