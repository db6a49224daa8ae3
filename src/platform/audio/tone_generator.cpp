/*
 * Produces a beep and adds it to samples that are already there. Mixing reads the position without
 * changing it, so the caller advances separately and can rewind to mix the same frames again.
 */
#include "platform/audio/tone_generator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/audio_sink.h"

namespace talv {

namespace {
constexpr double AMPLITUDE = 0.3 * 32767;
constexpr size_t EDGE_FRAMES = AUDIO_RATE * 3 / 1000;  // 3 ms
}  // namespace

void ToneGenerator::start(double hertz, double milliseconds)
{
    step_ = 2 * std::numbers::pi * hertz / AUDIO_RATE;
    length_ = milliseconds > 0 ? size_t(std::lround(milliseconds * AUDIO_RATE / 1000)) : 0;
    position_ = 0;
}

void ToneGenerator::rewindTo(size_t position) { position_ = std::min(position, length_); }

void ToneGenerator::advance(size_t frames) { position_ = std::min(length_, position_ + frames); }

void ToneGenerator::mixInto(int16_t* samples, size_t frames) const
{
    size_t n = std::min(frames, remaining());
    // Halving the length keeps the two edges of a short tone apart: 100 frames allow at most 50
    // each.
    size_t edge = std::min(EDGE_FRAMES, length_ / 2);
    for (size_t i = 0; i < n; ++i) {
        size_t p = position_ + i;
        double gain = 1;
        // Cannot wrap below zero, since n stops at the remaining frames.
        size_t fromEnd = length_ - 1 - p;
        if (p < edge)
            gain = 0.5 - 0.5 * std::cos(std::numbers::pi * double(p) / double(edge));
        else if (fromEnd < edge)
            gain = 0.5 - 0.5 * std::cos(std::numbers::pi * double(fromEnd) / double(edge));
        // The phase comes from the absolute position, so a rewound tone repeats the same samples.
        int32_t t = int32_t(std::lround(AMPLITUDE * gain * std::sin(step_ * double(p))));
        for (int c = 0; c < 2; ++c) {
            int16_t& s = samples[2 * i + c];
            s = int16_t(std::clamp<int32_t>(s + t, -32768, 32767));
        }
    }
}

} // namespace talv
