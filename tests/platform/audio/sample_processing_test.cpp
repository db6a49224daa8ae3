/*
 * Runs the sample-level audio steps on interleaved 16-bit stereo buffers, where frame i has its
 * left sample at 2 * i and its right one at 2 * i + 1. Channel control must match a formula to the
 * last bit, while the de-emphasis filter is measured with sines and held to the analog curve
 * within a tolerance. The tone is checked for length, pitch, soft ends and clipping. Each test
 * builds its own filter or generator, because both carry state from one call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/channel_mixer.h"
#include "platform/audio/deemphasis.h"
#include "platform/audio/tone_generator.h"

using namespace talv;

namespace {

// Samples that catch an off-by-one, a sign error or a wrap: both extremes,
// around zero, and odd values.
const std::vector<std::pair<int16_t, int16_t>> FRAMES = {
    {0, 0}, {1, -1}, {-1, 1}, {32767, -32768}, {-32768, 32767}, {12345, -23456}, {-7, 255}, {300, 301},
};

// The expected outputs are plain function pointers, so the lambdas in the table must capture
// nothing.
struct ChannelCase {
    const char* name;
    ChannelControl control;
    // The output for input (l, r).
    int16_t (*left)(int16_t l, int16_t r);
    int16_t (*right)(int16_t l, int16_t r);
};

// Sets outputs 0 and 1 only. Outputs 2 and 3 keep their own inputs at full volume, which must not
// be heard in the stereo result.
ChannelControl channels(uint8_t in0, uint8_t vol0, uint8_t in1, uint8_t vol1)
{
    ChannelControl c;
    c.input = {in0, in1, 2, 3};
    c.volume = {vol0, vol1, 255, 255};
    return c;
}

TEST(ChannelControlTest, EveryRoutingAndVolumeComesOutExactly)
{
    // The scaled cases fix the rounding: the product is divided by 255 and cut toward zero. For
    // the frame (12345, -23456), "half and a quarter" gives 12345 * 128 / 255 = 6196 and -23456 *
    // 64 / 255 = -5886, where rounding down would give -5887.
    const ChannelCase cases[] = {
        {"stereo", channels(0, 255, 1, 255), [](int16_t l, int16_t) { return l; },
         [](int16_t, int16_t r) { return r; }},
        {"swap", channels(1, 255, 0, 255), [](int16_t, int16_t r) { return r; }, [](int16_t l, int16_t) { return l; }},
        {"mono from left", channels(0, 255, 0, 255), [](int16_t l, int16_t) { return l; },
         [](int16_t l, int16_t) { return l; }},
        {"mono from right", channels(1, 255, 1, 255), [](int16_t, int16_t r) { return r; },
         [](int16_t, int16_t r) { return r; }},
        {"left only", channels(0, 255, 1, 0), [](int16_t l, int16_t) { return l; },
         [](int16_t, int16_t) { return int16_t(0); }},
        {"right only", channels(0, 0, 1, 255), [](int16_t, int16_t) { return int16_t(0); },
         [](int16_t, int16_t r) { return r; }},
        {"mute", channels(0, 0, 1, 0), [](int16_t, int16_t) { return int16_t(0); },
         [](int16_t, int16_t) { return int16_t(0); }},
        {"inputs 2 and 3 are silent", channels(2, 255, 3, 255), [](int16_t, int16_t) { return int16_t(0); },
         [](int16_t, int16_t) { return int16_t(0); }},
        {"half and a quarter", channels(0, 128, 1, 64), [](int16_t l, int16_t) { return int16_t(l * 128 / 255); },
         [](int16_t, int16_t r) { return int16_t(r * 64 / 255); }},
        {"one step", channels(1, 1, 0, 254), [](int16_t, int16_t r) { return int16_t(r / 255); },
         [](int16_t l, int16_t) { return int16_t(l * 254 / 255); }},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> samples;
        for (auto [l, r] : FRAMES) samples.insert(samples.end(), {l, r});
        // The buffer is changed in place, so "swap" comes out right only if both samples of a
        // frame are read before either is written.
        applyChannelControl(c.control, samples.data(), FRAMES.size());
        for (size_t i = 0; i < FRAMES.size(); ++i) {
            auto [l, r] = FRAMES[i];
            EXPECT_EQ(samples[2 * i], c.left(l, r)) << c.name << ", frame " << i;
            EXPECT_EQ(samples[2 * i + 1], c.right(l, r)) << c.name << ", frame " << i;
        }
    }
}

TEST(ChannelControlTest, PacksIntoOneWordAndBack)
{
    // The word's layout is left open: only the round trip counts. The values end up as inputs 1,
    // 0, 3, 3 and volumes 200, 7, 255, 0, so a dropped field or a narrowed volume shows.
    ChannelControl c = channels(1, 200, 0, 7);
    c.input[2] = 3;
    c.volume[3] = 0;
    EXPECT_EQ(ChannelControl::unpack(c.pack()), c);
}

// The gain of the filter for a sine once it has settled, in dB.
double deemphasisGain(double hertz)
{
    Deemphasis filter;
    constexpr size_t N = 44100;
    std::vector<int16_t> s(2 * N);
    for (size_t i = 0; i < N; ++i)
        s[2 * i] = s[2 * i + 1] =
            int16_t(std::lround(16000 * std::sin(2 * std::numbers::pi * hertz * double(i) / 44100)));
    filter.apply(s.data(), N);
    double peak = 0;
    // The first half second is skipped, as the filter is still settling there. The peak of the
    // samples stands for the peak of the sine because the samples fall on many phases: 441
    // different ones at 16000 Hz.
    for (size_t i = N / 2; i < N; ++i) peak = std::max(peak, std::abs(double(s[2 * i])));
    return 20 * std::log10(peak / 16000);
}

TEST(DeemphasisTest, FollowsTheFiftyFifteenMicrosecondCurve)
{
    // 3183 Hz is the corner of the 50 microsecond term: w * 50e-6 is about 1, and the curve is at
    // about -2.6 dB.
    for (double f : {100.0, 1000.0, 3183.0, 5000.0, 10000.0, 16000.0}) {
        double w = 2 * std::numbers::pi * f;
        double analog = 20 * std::log10(std::hypot(1, w * 15e-6) / std::hypot(1, w * 50e-6));
        EXPECT_NEAR(deemphasisGain(f), analog, 0.15) << f << " Hz";
    }
}

TEST(DeemphasisTest, KeepsEachChannelsOwnState)
{
    Deemphasis both, leftOnly;
    std::vector<int16_t> a(2 * 100), b(2 * 100);
    for (size_t i = 0; i < 100; ++i) {
        a[2 * i] = b[2 * i] = int16_t(i % 7 * 3000);
        // The left channels are equal and only the right ones differ (-20000 against 0), so state
        // shared between channels would make the left outputs differ.
        a[2 * i + 1] = int16_t(-20000);
    }
    both.apply(a.data(), 100);
    leftOnly.apply(b.data(), 100);
    for (size_t i = 0; i < 100; ++i) EXPECT_EQ(a[2 * i], b[2 * i]) << i;
}

TEST(ToneGeneratorTest, HasItsLengthAndPitchAndStartsAndEndsSoftly)
{
    ToneGenerator tone;
    tone.start(1000, 55);
    // 55 ms at 44100 frames a second are 2425.5 frames, rounded up to 2426.
    EXPECT_EQ(tone.remaining(), 2426u);
    std::vector<int16_t> s(2 * 3000, 0);
    // Mixing and moving on are two calls. The buffer is longer than the tone, so the frames from
    // 2426 on must stay zero.
    tone.mixInto(s.data(), 3000);
    tone.advance(3000);
    EXPECT_FALSE(tone.active());
    int crossings = 0, peak = 0;
    for (size_t i = 1; i < 2426; ++i) {
        if ((s[2 * i - 2] < 0) != (s[2 * i] < 0)) ++crossings;
        peak = std::max(peak, std::abs(int(s[2 * i])));
    }
    EXPECT_NEAR(crossings, 110, 2);  // 1000 Hz for 55 ms
    EXPECT_GT(peak, 9000);
    EXPECT_LT(std::abs(s[0]) + std::abs(s[2 * 2425]), 200);
    for (size_t i = 2426; i < 3000; ++i) EXPECT_EQ(s[2 * i], 0);
}

TEST(ToneGeneratorTest, MixesWithoutWrappingAround)
{
    ToneGenerator tone;
    tone.start(500, 20);
    std::vector<int16_t> s(2 * 882);
    for (size_t i = 0; i < 882; ++i) s[2 * i] = 32000, s[2 * i + 1] = -32000;
    tone.mixInto(s.data(), 882);
    for (size_t i = 0; i < 882; ++i) {
        // The tone may pull a sample down from 32000, but the sum must stop at the 16-bit limit:
        // 32000 + 9000 would wrap to -24536.
        EXPECT_GE(s[2 * i], 20000) << i;
        EXPECT_LE(s[2 * i + 1], -20000) << i;
    }
}

}  // namespace
