#include "platform/audio/demo_music_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/audio_sink.h"

namespace talv {

namespace {

constexpr int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};
// Scale degrees of the four bars that repeat, from 0 = the tonic.
constexpr int PROGRESSIONS[][4] = {
    {0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4}, {0, 3, 4, 3}, {1, 4, 0, 0}, {0, 3, 0, 4},
};
// Which chord tone each eighth of a bar plays.
constexpr int ARPEGGIOS[][8] = {
    {0, 1, 2, 1, 0, 1, 2, 1},
    {0, 2, 1, 2, 0, 2, 1, 2},
    {0, 1, 2, 3, 2, 1, 0, 1},
    {2, 1, 0, 1, 2, 3, 2, 1},
};

struct TrackStyle {
    int root;  // semitones from A 220 Hz
    bool minor;
    double beatsPerMinute;
    int progression;
    int arpeggio;
};

// Twelve tracks, each in its own key and tempo.
constexpr TrackStyle STYLES[12] = {
    {3, false, 84, 0, 0}, {-2, false, 96, 2, 1}, {0, true, 72, 1, 2},  {5, false, 108, 3, 3},
    {-4, true, 80, 5, 0}, {2, false, 90, 0, 2},  {7, true, 100, 4, 1}, {-5, false, 76, 2, 3},
    {1, true, 88, 1, 0},  {4, false, 116, 5, 1}, {-1, true, 68, 3, 2}, {6, false, 92, 0, 3},
};

constexpr int LOWEST_NOTE = -32;

// A scale degree of the track's key, in semitones from A 220 Hz.
int scaleNote(const TrackStyle& style, int degree)
{
    const int* scale = style.minor ? MINOR : MAJOR;
    return style.root + scale[degree % 7] + 12 * (degree / 7);
}

double smoothEdge(double x)  // 0 to 1 over x in [0, 1], with no kink at either end
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

}  // namespace

DemoMusicSource::DemoMusicSource(std::vector<uint32_t> trackStarts, uint32_t leadOut)
    : starts_(std::move(trackStarts)), leadOut_(leadOut)
{
    for (size_t i = 0; i < sine_.size(); ++i) sine_[i] = float(std::sin(2 * std::numbers::pi * double(i) / 1024));
    for (size_t i = 0; i < hertz_.size(); ++i) hertz_[i] = 220.0 * std::pow(2.0, (double(i) + LOWEST_NOTE) / 12.0);
}

SourceResult DemoMusicSource::readFrames(uint32_t absoluteFrame, uint32_t count, int16_t* samples)
{
    for (uint32_t f = 0; f < count; ++f) {
        uint32_t frame = absoluteFrame + f;
        int16_t* out = samples + size_t(f) * SAMPLES_PER_FRAME * AUDIO_CHANNELS;
        auto next = std::upper_bound(starts_.begin(), starts_.end(), frame);
        if (next == starts_.begin() || frame >= leadOut_) {
            std::fill(out, out + SAMPLES_PER_FRAME * AUDIO_CHANNELS, int16_t(0));
            continue;
        }
        renderFrame(size_t(next - starts_.begin()) - 1, frame, out);
    }
    return SourceResult::Ok;
}

float DemoMusicSource::sine(double cycles) const
{
    double p = (cycles - std::floor(cycles)) * 1024;
    size_t i = size_t(p);
    float frac = float(p - double(i));
    return sine_[i] + (sine_[i + 1] - sine_[i]) * frac;
}

double DemoMusicSource::noteHertz(int semitones) const { return hertz_[size_t(semitones - LOWEST_NOTE)]; }

void DemoMusicSource::renderFrame(size_t track, uint32_t frame, int16_t* out) const
{
    const TrackStyle& style = STYLES[track % 12];
    uint32_t start = starts_[track];
    uint32_t end = track + 1 < starts_.size() ? std::min(starts_[track + 1], leadOut_) : leadOut_;
    double trackSeconds = double(end - start) / 75;

    // Each frame starts its own sample count from the track's start, so
    // the music depends on nothing but the frame number.
    uint64_t first = uint64_t(frame - start) * SAMPLES_PER_FRAME;
    double beatsPerSecond = style.beatsPerMinute / 60;
    for (uint32_t i = 0; i < SAMPLES_PER_FRAME; ++i) {
        double t = double(first + i) / AUDIO_RATE;
        double beat = t * beatsPerSecond;
        uint64_t bar = uint64_t(beat / 4);
        Moment now{t, beat - 4.0 * double(bar), PROGRESSIONS[style.progression][bar % 4]};
        Stereo pad = padAt(track, now);
        double bass = bassAt(track, now);
        Stereo arp = arpeggioAt(track, now);

        double fade = smoothEdge(t / 2) * smoothEdge((trackSeconds - t) / 2);
        double left = fade * (pad.left + bass + arp.left);
        double right = fade * (pad.right + bass + arp.right);
        out[2 * i] = int16_t(std::lround(std::clamp(left, -1.0, 1.0) * 32767));
        out[2 * i + 1] = int16_t(std::lround(std::clamp(right, -1.0, 1.0) * 32767));
    }
}

// The pad: the chord's three notes, swelling in and out each bar so a
// change of chord never clicks.
DemoMusicSource::Stereo DemoMusicSource::padAt(size_t track, const Moment& now) const
{
    const TrackStyle& style = STYLES[track % 12];
    double swell = smoothEdge(now.inBar / 0.75) * smoothEdge((4 - now.inBar) / 0.5);
    double padLeft = 0, padRight = 0;
    for (int k = 0; k < 3; ++k) {
        double hz = noteHertz(scaleNote(style, now.degree + 2 * k));
        double v = sine(hz * now.t) + 0.25 * sine(2 * hz * now.t);
        padLeft += v * (k == 2 ? 0.6 : 1.0);
        padRight += v * (k == 0 ? 0.6 : 1.0);
    }
    padLeft *= 0.055 * swell;
    padRight *= 0.055 * swell;
    return {padLeft, padRight};
}

// The bass: the root an octave down on beats one and three.
double DemoMusicSource::bassAt(size_t track, const Moment& now) const
{
    double half = now.inBar - 2 * std::floor(now.inBar / 2);
    double bassHz = noteHertz(scaleNote(STYLES[track % 12], now.degree) - 12);
    double bassEnv = smoothEdge(half / 0.02) * (1 - half / 2) * (1 - half / 2);
    return 0.22 * bassEnv * (sine(bassHz * now.t) + 0.3 * sine(2 * bassHz * now.t));
}

// The arpeggio: one chord tone an octave up on every eighth, leaning left
// and right in turn.
DemoMusicSource::Stereo DemoMusicSource::arpeggioAt(size_t track, const Moment& now) const
{
    const TrackStyle& style = STYLES[track % 12];
    double eighth = now.inBar * 2;
    int step = int(eighth);
    double inStep = eighth - step;
    int tone = ARPEGGIOS[style.arpeggio][step % 8];
    double arpHz = noteHertz(scaleNote(style, now.degree + 2 * (tone % 3)) + 12 * (1 + tone / 3));
    double pluck = 1 - inStep;
    double arp = 0.12 * smoothEdge(inStep / 0.03) * pluck * pluck * pluck * sine(arpHz * now.t);
    double arpLeft = step % 2 ? 0.4 : 1.0, arpRight = step % 2 ? 1.0 : 0.4;
    return {arp * arpLeft, arp * arpRight};
}

} // namespace talv
