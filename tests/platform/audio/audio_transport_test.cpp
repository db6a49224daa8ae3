#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "audio_test_support.h"
#include "platform/audio/audio_transport.h"

using namespace talv;

namespace {

constexpr double FRAME_SECONDS = 1.0 / 75;
constexpr double SAMPLE_SECONDS = 1.0 / AUDIO_RATE;

// A play of sample ranges [first, last) in absolute samples (frame * 588 +
// place in the frame), one after the other.
using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

uint64_t sampleAt(uint32_t frame) { return uint64_t(frame) * SAMPLES_PER_FRAME; }

std::vector<uint64_t> samplesOf(const std::vector<PatternFrame>& heard)
{
    std::vector<uint64_t> out;
    for (const auto& h : heard) out.push_back(uint64_t(h.frame) * SAMPLES_PER_FRAME + h.index);
    return out;
}

// Where the samples heard differ from the ranges expected, or "".
std::string compareRanges(const std::vector<PatternFrame>& heard, const Ranges& ranges)
{
    std::vector<uint64_t> got = samplesOf(heard);
    size_t i = 0;
    for (auto [first, last] : ranges) {
        for (uint64_t s = first; s < last; ++s, ++i) {
            if (i >= got.size()) return "heard only " + std::to_string(got.size()) + " samples";
            if (got[i] != s)
                return "sample " + std::to_string(i) + " is " + std::to_string(got[i]) + ", not " + std::to_string(s);
        }
    }
    if (i != got.size()) return "heard " + std::to_string(got.size() - i) + " samples too many";
    return "";
}

// Places where the heard frames are not one sample time apart.
std::vector<std::pair<size_t, double>> timeGaps(const std::vector<PatternFrame>& heard)
{
    std::vector<std::pair<size_t, double>> gaps;
    for (size_t i = 1; i < heard.size(); ++i) {
        double dt = heard[i].time - heard[i - 1].time;
        if (std::abs(dt - SAMPLE_SECONDS) > 1e-7) gaps.push_back({i, dt});
    }
    return gaps;
}

class AudioTransportTest : public ::testing::Test {
protected:
    void SetUp() override { start(FakeSinkConfig{2205, 551, canPause()}); }

    virtual bool canPause() const { return true; }

    void start(FakeSinkConfig config)
    {
        transport.reset();
        sink = std::make_unique<FakeSink>(clock, config);
        ASSERT_TRUE(sink->open().ok());
        transport = std::make_unique<AudioTransport>(source, *sink);
        transport->waitUntilSettled();
    }

    // Lets the clock run in steps short enough that the sink never runs
    // dry, giving the threads time to settle after each.
    void run(double seconds)
    {
        settle();  // the threads answer what was just asked first
        double end = clock.now() + seconds;
        while (clock.now() < end - 1e-12) {
            sink->moveClock([&] { clock.set(std::min(end, clock.now() + 0.005)); });
            transport->waitUntilSettled();
        }
    }

    void settle() { transport->waitUntilSettled(); }

    std::vector<PatternFrame> heard() { return decodePattern(sink->heard()); }

    VirtualClock clock;
    PatternSource source;
    std::unique_ptr<FakeSink> sink;
    std::unique_ptr<AudioTransport> transport;
};

// ---------------------------------------------------------------------------
// A play from start to end

TEST_F(AudioTransportTest, APlayIsHeardWholeInOrderAndEndsWithItsLastFrame)
{
    transport->play(1000, 300);  // 4 s: the ring wraps
    settle();
    EXPECT_TRUE(transport->playing());
    run(4 - 0.001);
    EXPECT_TRUE(transport->playing());
    EXPECT_EQ(transport->headFrame(), 1299u);
    run(0.002);
    EXPECT_FALSE(transport->playing());
    EXPECT_EQ(transport->headFrame(), 1299u);
    run(0.5);
    auto h = heard();
    EXPECT_EQ(compareRanges(h, {{sampleAt(1000), sampleAt(1300)}}), "");
    EXPECT_TRUE(timeGaps(h).empty());
    EXPECT_FALSE(transport->fault());
    EXPECT_FALSE(transport->pause());
    EXPECT_FALSE(transport->resume());
}

TEST_F(AudioTransportTest, TheHeadIsTheFrameBeingHeard)
{
    transport->play(5000, 600);
    settle();
    for (double t : {0.0, 1.0 / 75, 0.3, 0.5, 1.7, 2.9, 4.2, 7.9}) {
        run(t - clock.now());
        uint32_t head = transport->headFrame();
        // The frame of the sample heard now: one after the last sample heard.
        auto h = heard();
        uint32_t last = h.empty() ? 5000 : h.back().frame;
        EXPECT_TRUE(head == last || head == last + 1) << "at " << t << ": " << head << " after " << last;
        EXPECT_EQ(head, 5000 + uint32_t(std::floor(t * 75 + 1e-9))) << "at " << t;
    }
}

TEST_F(AudioTransportTest, AZeroLengthPlayLeavesTheHeadIdleAtItsStart)
{
    transport->play(700, 0);
    run(0.2);
    EXPECT_FALSE(transport->playing());
    EXPECT_EQ(transport->headFrame(), 700u);
    EXPECT_TRUE(heard().empty());
}

// ---------------------------------------------------------------------------
// Pause and resume, on a device that can hold the sound and on one that
// cannot (where the transport drops and writes again)

class AudioTransportPauseTest : public AudioTransportTest, public ::testing::WithParamInterface<bool> {
protected:
    bool canPause() const override { return GetParam(); }
};

TEST_P(AudioTransportPauseTest, PauseSilencesAtOnceAndResumeLosesAndRepeatsNothing)
{
    transport->play(2000, 150);
    run(0.7);
    ASSERT_TRUE(transport->pause());
    double pausedAt = clock.now();
    EXPECT_TRUE(transport->paused());
    EXPECT_FALSE(transport->playing());
    uint32_t head = transport->headFrame();
    EXPECT_EQ(head, 2000u + 52);  // 0.7 s = 52.5 frames
    size_t heardAtPause = heard().size();
    run(1.3);
    EXPECT_EQ(heard().size(), heardAtPause) << "sound while paused";
    EXPECT_EQ(transport->headFrame(), head) << "the head moved while paused";
    EXPECT_FALSE(transport->pause());
    ASSERT_TRUE(transport->resume());
    EXPECT_FALSE(transport->resume());
    run(1.4);
    EXPECT_FALSE(transport->playing());
    auto h = heard();
    EXPECT_EQ(compareRanges(h, {{sampleAt(2000), sampleAt(2150)}}), "");
    EXPECT_EQ(heardAtPause, size_t(std::round(0.7 * AUDIO_RATE)));
    // Exactly one gap in the sound, as long as the pause.
    auto gaps = timeGaps(h);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].first, heardAtPause);
    EXPECT_NEAR(gaps[0].second, 1.3 + SAMPLE_SECONDS, 1e-6);
    EXPECT_LT(h[heardAtPause - 1].time, pausedAt);
}

TEST_P(AudioTransportPauseTest, ManyPausesInARowKeepTheSoundContinuous)
{
    transport->play(3000, 200);
    for (double playFor : {0.013, 0.2, 0.001, 0.5, 0.03}) {
        run(playFor);
        ASSERT_TRUE(transport->pause());
        run(0.05);
        ASSERT_TRUE(transport->resume());
    }
    run(3);
    EXPECT_FALSE(transport->playing());
    EXPECT_EQ(compareRanges(heard(), {{sampleAt(3000), sampleAt(3200)}}), "");
}

INSTANTIATE_TEST_SUITE_P(Sinks, AudioTransportPauseTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Pausable" : "DropAndRefeed"; });

// ---------------------------------------------------------------------------
// Stop, seek and a new play drop what is queued

TEST_F(AudioTransportTest, StopSeekAndANewPlayCutTheSoundAtOnce)
{
    transport->play(1000, 200);
    run(0.5);
    double cutAt = clock.now();
    transport->play(4000, 100);  // a new play while playing
    run(0.3);
    transport->stop();
    EXPECT_FALSE(transport->playing());
    EXPECT_EQ(transport->headFrame(), 4000u + 22);  // 0.3 s = 22.5 frames
    EXPECT_FALSE(transport->resume()) << "stop forgets the play";
    run(0.4);
    transport->play(6000, 100);
    run(0.2);
    transport->seek(9000);
    EXPECT_EQ(transport->headFrame(), 9000u);
    EXPECT_FALSE(transport->playing());
    run(0.4);
    auto h = heard();
    uint64_t a = uint64_t(std::round(0.5 * AUDIO_RATE)), b = uint64_t(std::round(0.3 * AUDIO_RATE)),
             c = uint64_t(std::round(0.2 * AUDIO_RATE));
    EXPECT_EQ(compareRanges(h, {{sampleAt(1000), sampleAt(1000) + a},
                                {sampleAt(4000), sampleAt(4000) + b},
                                {sampleAt(6000), sampleAt(6000) + c}}),
              "");
    ASSERT_GT(h.size(), a);
    EXPECT_LT(h[a - 1].time, cutAt);
    EXPECT_EQ(transport->headFrame(), 9000u);
}

TEST_F(AudioTransportTest, APausedPlayCanBeStoppedOrReplaced)
{
    transport->play(1000, 100);
    run(0.2);
    ASSERT_TRUE(transport->pause());
    transport->play(3000, 10);
    EXPECT_FALSE(transport->paused());
    run(0.5);
    EXPECT_FALSE(transport->playing());
    EXPECT_EQ(compareRanges(heard(), {{sampleAt(1000), sampleAt(1000) + 8820}, {sampleAt(3000), sampleAt(3010)}}), "");
    transport->play(5000, 100);
    run(0.1);
    ASSERT_TRUE(transport->pause());
    transport->stop();
    EXPECT_FALSE(transport->paused());
    EXPECT_FALSE(transport->resume());
    EXPECT_EQ(transport->headFrame(), 5007u);
}

// ---------------------------------------------------------------------------
// Faults

class AudioTransportFaultTest : public AudioTransportTest,
                                public ::testing::WithParamInterface<std::pair<uint32_t, SourceResult>> {};

TEST_P(AudioTransportFaultTest, AReadErrorEndsThePlayAtTheFrameThatFailed)
{
    auto [failAt, failure] = GetParam();
    source.failFrom = failAt;
    source.failure = failure;
    transport->play(1000, 300);
    run(4.5);
    EXPECT_FALSE(transport->playing());
    EXPECT_EQ(transport->headFrame(), failAt);
    ASSERT_TRUE(transport->fault());
    EXPECT_EQ(transport->fault()->source, failure);
    EXPECT_EQ(transport->fault()->frame, failAt);
    auto h = heard();
    EXPECT_EQ(compareRanges(h, {{sampleAt(1000), sampleAt(failAt)}}), "");
    EXPECT_TRUE(timeGaps(h).empty());

    // The next play starts clean.
    source.failFrom.reset();
    transport->play(2000, 10);
    EXPECT_FALSE(transport->fault());
    run(0.5);
    EXPECT_EQ(compareRanges(heard(), {{sampleAt(1000), sampleAt(failAt)}, {sampleAt(2000), sampleAt(2010)}}), "");
}

INSTANTIATE_TEST_SUITE_P(Reads, AudioTransportFaultTest,
                         ::testing::Values(std::pair{1000u, SourceResult::ReadFault},
                                           std::pair{1001u, SourceResult::NotReady},
                                           std::pair{1180u, SourceResult::ReadFault}));

TEST_F(AudioTransportTest, ASoundDeviceThatFailsEndsThePlayAndSaysWhy)
{
    transport->play(1000, 300);
    run(0.5);
    sink->failWith(AudioError::Format);
    run(0.5);
    EXPECT_FALSE(transport->playing());
    ASSERT_TRUE(transport->fault());
    EXPECT_EQ(transport->fault()->sound.error, AudioError::Format);
    EXPECT_EQ(transport->fault()->source, SourceResult::Ok);
    sink->failWith(AudioError::None);
    transport->play(2000, 10);
    run(0.5);
    EXPECT_FALSE(transport->playing());
    EXPECT_FALSE(transport->fault());
}

// A device that goes away (a sound server killed) holds the play at the
// sample heard, says why, and when it opens again the play goes on from
// there: nothing lost, nothing twice. The transport tries again after a
// pause of the real clock, so the test waits for that.
TEST_F(AudioTransportTest, ALostSoundDeviceHoldsThePlayUntilItIsBack)
{
    transport->play(1000, 300);
    run(0.5013);
    size_t before = sink->heard().size();
    sink->failWith(AudioError::Io);
    run(0.5);
    EXPECT_TRUE(transport->playing());
    uint32_t held = transport->headFrame();
    EXPECT_EQ(held, 1000 + before / SAMPLES_PER_FRAME);
    ASSERT_TRUE(transport->fault());
    EXPECT_EQ(transport->fault()->sound.error, AudioError::Io);
    run(0.5);
    EXPECT_EQ(transport->headFrame(), held) << "the head ran on without sound";
    sink->failWith(AudioError::None);
    for (int i = 0; i < 100 && sink->heard().size() == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        run(0.01);
    }
    run(4.5);
    EXPECT_FALSE(transport->playing());
    // From the last point the transport knew heard: what the device played
    // after it is not known once it has gone, so at most its buffer again.
    std::vector<uint64_t> got = samplesOf(heard());
    ASSERT_GT(got.size(), before);
    uint64_t lostAt = sampleAt(1000) + before, again = got[before];
    EXPECT_LE(again, lostAt) << "samples lost";
    EXPECT_GE(again + sink->bufferFrames(), lostAt);
    EXPECT_EQ(compareRanges(heard(), {{sampleAt(1000), lostAt}, {again, sampleAt(1300)}}), "");
}

// ---------------------------------------------------------------------------
// Channel control reaches the samples

TEST_F(AudioTransportTest, AChannelChangeIsHeardWithinTheBufferAndNoFrameIsWrong)
{
    // A twentieth and half a second of buffer; and half a second the sink
    // can take back, where the change is heard at once.
    for (FakeSinkConfig config : {FakeSinkConfig{2205, 551, true}, FakeSinkConfig{22050, 5512, true},
                                  FakeSinkConfig{22050, 5512, true, true}}) {
        SCOPED_TRACE(std::to_string(config.bufferFrames) + (config.canRewind ? ", rewinds" : ""));
        double heardWithin = config.canRewind ? 0 : double(config.bufferFrames) / 44100;
        start(config);
        transport->play(1000, 100);
        run(0.3);
        ChannelControl swap;
        swap.input = {1, 0, 2, 3};
        double changedAt = clock.now();
        transport->setChannelControl(swap);
        EXPECT_EQ(transport->channelControl(), swap);
        run(1.2);
        auto raw = sink->heard();
        ASSERT_EQ(raw.size(), 100u * SAMPLES_PER_FRAME);
        bool swapped = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            int16_t frame = int16_t(1000 + i / SAMPLES_PER_FRAME), place = int16_t(i % SAMPLES_PER_FRAME);
            bool plain = raw[i].left == frame && raw[i].right == place;
            bool isSwapped = raw[i].left == place && raw[i].right == frame;
            ASSERT_TRUE(plain || isSwapped) << "wrong sample " << i;
            if (swapped) {
                ASSERT_TRUE(isSwapped) << "the old setting came back at sample " << i;
            }
            swapped = isSwapped;
            if (raw[i].time < changedAt) {
                ASSERT_TRUE(plain) << i;
            }
            if (raw[i].time >= changedAt + heardWithin + 0.005) {
                ASSERT_TRUE(isSwapped) << "heard late at sample " << i;
            }
        }
        // Setting the same again changes nothing heard.
        transport->setChannelControl(swap);
    }
}

// ---------------------------------------------------------------------------
// De-emphasis follows the source's flag, frame by frame

TEST_F(AudioTransportTest, PreEmphasisedFramesAreDeemphasisedAndTheOthersCopied)
{
    source.emphasisFrom = 1010;
    transport->play(1000, 20);
    run(0.5);
    auto raw = sink->heard();
    ASSERT_EQ(raw.size(), 20u * SAMPLES_PER_FRAME);
    std::vector<int16_t> expected;
    PatternSource plain;
    expected.resize(20 * SAMPLES_PER_FRAME * 2);
    plain.readFrames(1000, 20, expected.data());
    Deemphasis filter;
    filter.apply(expected.data() + 10 * SAMPLES_PER_FRAME * 2, 10 * SAMPLES_PER_FRAME);
    size_t differ = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        ASSERT_EQ(raw[i].left, expected[2 * i]) << i;
        ASSERT_EQ(raw[i].right, expected[2 * i + 1]) << i;
        if (i >= 10 * SAMPLES_PER_FRAME && raw[i].right != int16_t(i % SAMPLES_PER_FRAME)) ++differ;
    }
    EXPECT_GT(differ, 5000u) << "the filter did nothing";
}

// ---------------------------------------------------------------------------
// Tones

TEST_F(AudioTransportTest, AToneSoundsAloneWhenIdleAndIsMixedIntoAPlay)
{
    transport->playTone(1000, 100);
    run(0.3);
    auto raw = sink->heard();
    EXPECT_EQ(raw.size(), 4410u);
    int peak = 0;
    for (const auto& f : raw) peak = std::max(peak, std::abs(int(f.left)));
    EXPECT_GT(peak, 5000);
    EXPECT_EQ(raw.front().left, 0) << "the tone starts softly";

    transport->play(1000, 30);
    run(0.1);
    transport->playTone(1000, 100);
    run(0.6);
    raw = sink->heard();
    raw.erase(raw.begin(), raw.begin() + 4410);
    ASSERT_EQ(raw.size(), 30u * SAMPLES_PER_FRAME) << "the tone added or lost frames";
    size_t changed = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].right != int16_t(i % SAMPLES_PER_FRAME)) ++changed;
    }
    EXPECT_GT(changed, 4000u);
    EXPECT_LT(changed, 4410u);
}

TEST_F(AudioTransportTest, AToneWhilePausedIsHeardAndThePlayResumesWhole)
{
    transport->play(1000, 60);
    run(0.3);
    ASSERT_TRUE(transport->pause());
    uint32_t head = transport->headFrame();
    transport->playTone(800, 50);
    run(0.4);
    EXPECT_EQ(transport->headFrame(), head);
    EXPECT_TRUE(transport->paused());
    ASSERT_TRUE(transport->resume());
    run(1.0);
    auto raw = sink->heard();
    size_t first = size_t(std::round(0.3 * AUDIO_RATE));
    ASSERT_EQ(raw.size(), 60u * SAMPLES_PER_FRAME + 2205);
    // The play, a beep alone, the rest of the play.
    std::vector<FakeSink::HeardFrame> play(raw.begin(), raw.begin() + first);
    play.insert(play.end(), raw.begin() + first + 2205, raw.end());
    EXPECT_EQ(compareRanges(decodePattern(play), {{sampleAt(1000), sampleAt(1060)}}), "");
}

TEST_F(AudioTransportTest, AToneSoundingWhenAPlayStartsIsHeardWholeBeforeItsFirstSample)
{
    // A beep during a play, and 10 ms into it a new play.
    transport->play(1000, 300);
    run(0.1);
    transport->playTone(1000, 55);
    run(0.01);
    transport->play(2000, 30);
    run(1.0);
    auto raw = sink->heard();
    size_t first = size_t(std::round(0.11 * AUDIO_RATE));
    ASSERT_GT(raw.size(), first + 30u * SAMPLES_PER_FRAME);
    size_t tone = raw.size() - first - 30u * SAMPLES_PER_FRAME;
    // The sink's buffer held the tone's start unheard when the new play
    // dropped it, so all of it goes out alone, then the play.
    EXPECT_EQ(tone, size_t(std::ceil(0.055 * AUDIO_RATE))) << "the tone is cut or stretched";
    std::vector<FakeSink::HeardFrame> play(raw.end() - 30 * SAMPLES_PER_FRAME, raw.end());
    EXPECT_EQ(compareRanges(decodePattern(play), {{sampleAt(2000), sampleAt(2030)}}), "")
        << "the play's first samples are mixed with the tone";
}

// A pause or stop heard in the middle of a frame, then a play: from a frame
// the drive reported before it, the play goes on from the sample after the
// last one heard; from another frame it starts at that frame.
TEST_F(AudioTransportTest, APlayReleasingAPauseOrStopRepeatsNothing)
{
    struct Case {
        bool stop;
        int fromReported;     // the play's frame, from the one reported
        double reportToStop;  // seconds from the report to the pause or stop
        bool continues;
        bool stopAfterPause = false;  // the player's release: a stop, then the play
    };
    for (Case c : {Case{false, 0, 0.0005, true}, Case{true, 0, 0.0005, true}, Case{false, 0, 0.03, true},
                   Case{false, 0, 0.0005, true, true}, Case{false, -1, 0.0005, false},
                   Case{false, -1, 0.0005, false, true}, Case{true, 5, 0.0005, false},
                   // Reported long before: the play is a new one from there.
                   Case{false, 0, 0.2, false}, Case{true, 0, 0.2, false}, Case{false, 0, 0.2, false, true}}) {
        SCOPED_TRACE(std::string(c.stop ? "stop" : c.stopAfterPause ? "pause and stop" : "pause") + " " +
                     std::to_string(c.reportToStop) + " s after a report, then a play from reported " +
                     std::to_string(c.fromReported));
        for (bool exactWhilePaused : {false, true}) {
        SCOPED_TRACE(exactWhilePaused ? "the delay exact while paused" : "the delay not trusted while paused");
        start(FakeSinkConfig{2205, 551, true, false, 0, exactWhilePaused});
        transport->play(1000, 120);
        run(0.5031);  // inside a frame
        uint32_t reported = transport->headFrame();
        transport->noteReported(reported);
        run(c.reportToStop);
        if (c.stop) transport->stop();
        else ASSERT_TRUE(transport->pause());
        run(0.2);
        if (c.stopAfterPause) transport->stop();
        size_t before = sink->heard().size();
        ASSERT_NE(before % SAMPLES_PER_FRAME, 0u);
        uint32_t from = reported + uint32_t(c.fromReported);
        transport->play(from, 1100 - from);
        run(1.0);
        uint64_t next = c.continues ? sampleAt(1000) + before : sampleAt(from);
        EXPECT_EQ(compareRanges(heard(), {{sampleAt(1000), sampleAt(1000) + before}, {next, sampleAt(1100)}}), "");
        }
    }
}

// Between the sound server's timing updates the head is a guess, and can
// run a little ahead of the sound: the frame reported just before a pause
// may be the one after the frame the pause is heard in. The play from that
// reported frame still goes on from the sample after the last one heard.
TEST_F(AudioTransportTest, AReleaseFromAFrameReportedJustAheadOfThePauseLosesNothing)
{
    for (bool stopAfterPause : {false, true}) {
        SCOPED_TRACE(stopAfterPause ? "pause, stop and play" : "pause and play");
        start(FakeSinkConfig{2205, 551, true, false, -150, true});  // the head 150 samples ahead
        transport->play(1000, 120);
        run(0.5);
        // On to a moment when the sound is within the last 150 samples of
        // a frame, so the head already reports the next.
        while (sink->heard().size() % SAMPLES_PER_FRAME < SAMPLES_PER_FRAME - 120) run(0.0005);
        uint32_t reported = transport->headFrame();
        transport->noteReported(reported);
        ASSERT_TRUE(transport->pause());
        run(0.2);
        if (stopAfterPause) transport->stop();
        size_t before = sink->heard().size();
        ASSERT_EQ(reported, 1000 + before / SAMPLES_PER_FRAME + 1) << "the head did not run ahead into the next frame";
        transport->play(reported, 1100 - reported);
        run(1.5);
        EXPECT_EQ(compareRanges(heard(), {{sampleAt(1000), sampleAt(1100)}}), "");
    }
}

// The ways a pause is released: MSCDEX's resume, a play from the frame the
// drive reported, and the player's own: a stop, then that play.
// The pattern a play from frame 1000 is heard as, sample i of it: the
// frame's number on the left, the place in the frame on the right.
int16_t patternFrame(size_t i) { return int16_t(1000 + i / SAMPLES_PER_FRAME); }
int16_t patternPlace(size_t i) { return int16_t(i % SAMPLES_PER_FRAME); }

// How many samples from the first are as `expected` says, up to the first
// that is not.
template <class Expected>
size_t samplesAsExpected(const std::vector<FakeSink::HeardFrame>& raw, Expected expected)
{
    size_t n = 0;
    while (n < raw.size() && expected(n, raw[n])) ++n;
    return n;
}

struct Release {
    const char* name;
    void (*release)(AudioTransport& transport, uint32_t reported, uint32_t end);
};
const Release RELEASES[] = {
    {"resume", [](AudioTransport& t, uint32_t, uint32_t) { EXPECT_TRUE(t.resume()); }},
    {"a play", [](AudioTransport& t, uint32_t reported, uint32_t end) { t.play(reported, end - reported); }},
    {"a stop and a play",
     [](AudioTransport& t, uint32_t reported, uint32_t end) {
         t.stop();
         EXPECT_FALSE(t.paused());
         EXPECT_FALSE(t.playing());
         t.play(reported, end - reported);
     }},
};

// A device whose delay is off at a pause (the ALSA pulse plugin's is by
// hundreds of frames) cannot say where to write again from: a release,
// by resume or by a play from the frame the drive reported, lets it go on
// with what it holds, and the head the player reads next has not moved.
TEST_F(AudioTransportTest, AReleaseOnADeviceWhoseDelayIsOffRepeatsAndLosesNothing)
{
    for (int delayError : {300, -300}) {
        for (Release release : RELEASES) {
            SCOPED_TRACE("delay off by " + std::to_string(delayError) + ", " + release.name);
            start(FakeSinkConfig{22050, 5512, true, false, delayError});
            transport->play(1000, 100);
            run(0.5031);
            uint32_t reported = transport->headFrame();
            transport->noteReported(reported);
            run(0.0005);
            ASSERT_TRUE(transport->pause());
            uint32_t head = transport->headFrame();
            run(0.2);
            size_t before = sink->heard().size();
            release.release(*transport, reported, 1100);
            EXPECT_EQ(transport->headFrame(), head);
            EXPECT_TRUE(transport->playing());
            run(1.0);
            EXPECT_FALSE(transport->playing());
            EXPECT_EQ(transport->headFrame(), 1099u);
            auto h = heard();
            EXPECT_EQ(compareRanges(h, {{sampleAt(1000), sampleAt(1100)}}), "");
            auto gaps = timeGaps(h);
            ASSERT_EQ(gaps.size(), 1u);
            EXPECT_EQ(gaps[0].first, before);
        }
    }
}

// What a paused device holds was mixed with the channels as they were: a
// change made during the pause is heard from the release's first sample,
// and the play still goes on from the sample after the last one heard.
TEST_F(AudioTransportTest, AChannelChangeDuringAPauseIsHeardFromTheRelease)
{
    for (FakeSinkConfig config : {FakeSinkConfig{22050, 5512, true}, FakeSinkConfig{22050, 5512, true, true},
                                  FakeSinkConfig{22050, 5512, true, true, 0, true}}) {
        for (Release release : RELEASES) {
            SCOPED_TRACE(std::string(config.canRewind ? "rewinds" : "does not rewind") +
                         (config.delayExactWhilePaused ? ", exact while paused, " : ", ") + release.name);
            start(config);
            transport->play(1000, 100);
            run(0.5031);
            uint32_t reported = transport->headFrame();
            transport->noteReported(reported);
            ASSERT_TRUE(transport->pause());
            run(0.1);
            ChannelControl swap;
            swap.input = {1, 0, 2, 3};
            transport->setChannelControl(swap);
            run(0.1);
            size_t before = sink->heard().size();
            release.release(*transport, reported, 1100);
            run(1.0);
            EXPECT_FALSE(transport->playing());
            auto raw = sink->heard();
            EXPECT_EQ(raw.size(), 100u * SAMPLES_PER_FRAME) << "samples lost or heard twice";
            size_t wrong = samplesAsExpected(raw, [&](size_t i, const FakeSink::HeardFrame& h) {
                int16_t frame = patternFrame(i), place = patternPlace(i);
                bool swapped = i >= before;
                return h.left == (swapped ? place : frame) && h.right == (swapped ? frame : place);
            });
            EXPECT_EQ(wrong, raw.size()) << "the first wrong sample; the release began at " << before;
        }
    }
}

// A sink that cannot rewind holds the frames mixed before a channel change
// for as long as its buffer: a pause within that time is released with the
// sound written again, so the change is heard from the release; a pause
// after it lets the sink go on with what it holds, even where its delay is
// off.
TEST_F(AudioTransportTest, AReleaseSoonAfterAChannelChangeHearsTheChangeOnASinkThatCannotRewind)
{
    struct Case {
        double changeToPause;
        int delayError;
    };
    for (Case c : {Case{0.01, 0}, Case{0.3, 0}, Case{0.7, 300}}) {
        for (Release release : RELEASES) {
            SCOPED_TRACE(std::to_string(c.changeToPause) + " s from the change to the pause, " + release.name);
            start(FakeSinkConfig{22050, 5512, true, false, c.delayError});  // half a second
            transport->play(1000, 150);
            run(0.2);
            ChannelControl swap;
            swap.input = {1, 0, 2, 3};
            double changedAt = clock.now();
            transport->setChannelControl(swap);
            run(c.changeToPause);
            uint32_t reported = transport->headFrame();
            transport->noteReported(reported);
            ASSERT_TRUE(transport->pause());
            run(0.2);
            size_t before = sink->heard().size();
            release.release(*transport, reported, 1150);
            run(2.5);
            EXPECT_FALSE(transport->playing());
            auto raw = sink->heard();
            EXPECT_EQ(raw.size(), 150u * SAMPLES_PER_FRAME) << "samples lost or heard twice";
            size_t wrong = samplesAsExpected(raw, [&](size_t i, const FakeSink::HeardFrame& h) {
                int16_t frame = patternFrame(i), place = patternPlace(i);
                bool plain = h.left == frame && h.right == place;
                bool swapped = h.left == place && h.right == frame;
                return h.time < changedAt ? plain : i >= before ? swapped : plain || swapped;
            });
            EXPECT_EQ(wrong, raw.size()) << "the first wrong sample; the release began at " << before;
        }
    }
}

TEST_F(AudioTransportTest, AStopRightAfterABeepDoesNotSwallowIt)
{
    transport->play(1000, 60);
    run(0.3);
    transport->playTone(800, 50);
    transport->stop();
    run(0.3);
    auto raw = sink->heard();
    EXPECT_EQ(raw.size(), size_t(std::round(0.3 * AUDIO_RATE)) + 2205);
}

TEST_F(AudioTransportTest, AToneBeforeAPlayIsHeardWholeAndThePlayStartsAfterIt)
{
    // The warning tone of a cued play: the play is asked for while the
    // tone is still queued or sounding. The tone is heard whole and alone,
    // then the play from its first sample. (The tone is longer than the
    // sink's buffer, so part of it is still to be written.)
    struct Case {
        const char* name;
        bool fromPause;     // the drive was playing and its stop paused it
        double beforePlay;  // seconds between the tone and the play
    } cases[] = {
        {"idle, at once", false, 0},
        {"idle, soon after", false, 0.01},
        {"after a pause, soon after", true, 0.01},
        {"after a pause, as long as the tone", true, 0.055},
    };
    const size_t toneFrames = size_t(std::lround(55.0 * AUDIO_RATE / 1000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(FakeSinkConfig{2205, 551, true});
        size_t before = 0;
        if (c.fromPause) {
            transport->play(1000, 60);
            run(0.3);
            ASSERT_TRUE(transport->pause());
            before = size_t(std::round(0.3 * AUDIO_RATE));
        }
        transport->playTone(5000, 55);
        if (c.beforePlay > 0) run(c.beforePlay);
        transport->stop();
        transport->play(2000, 30);
        run(1.0);
        auto raw = sink->heard();
        EXPECT_EQ(raw.size(), before + toneFrames + 30u * SAMPLES_PER_FRAME);
        if (raw.size() < before + toneFrames) continue;
        // The tone alone: the same in both channels, silence underneath.
        size_t mixed = 0;
        for (size_t i = before; i < before + toneFrames; ++i) mixed += raw[i].left != raw[i].right;
        EXPECT_EQ(mixed, 0u);
        std::vector<FakeSink::HeardFrame> play(raw.begin() + long(before + toneFrames), raw.end());
        EXPECT_EQ(compareRanges(decodePattern(play), {{sampleAt(2000), sampleAt(2030)}}), "");
    }
}

// ---------------------------------------------------------------------------
// Threads

TEST_F(AudioTransportTest, DestroyingItWhilePlayingPausedOrIdleIsClean)
{
    for (int state = 0; state < 3; ++state) {
        start(FakeSinkConfig{});
        transport->play(1000, 300);
        run(0.2);
        if (state == 1) transport->pause();
        if (state == 2) transport->stop();
        // A destruction that hangs (a thread waiting on a timer the virtual
        // clock never reaches) never returns: the test's time-out tells it.
        transport.reset();
        EXPECT_FALSE(sink->paused());
        size_t before = sink->heard().size();
        sink->moveClock([&] { clock.advance(0.2); });
        EXPECT_EQ(sink->heard().size(), before) << "sound after the transport went, state " << state;
        transport = std::make_unique<AudioTransport>(source, *sink);
    }
}

TEST(AudioTransportRealTime, PlaysOnTheMachinesClockWithoutTheTestDrivingIt)
{
    SteadyClock clock;
    FakeSink sink(clock);
    ASSERT_TRUE(sink.open().ok());
    PatternSource source;
    {
        AudioTransport transport(source, sink);
        transport.play(1000, 15);  // 0.2 s
        // Generous: a loaded machine may take long, only a play that never ends fails.
        for (int i = 0; i < 12000 && transport.playing(); ++i) {
            sink.moveClock([] {});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(transport.playing());
        transport.play(2000, 750);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto h = decodePattern(sink.heard());
    ASSERT_GE(h.size(), 15u * SAMPLES_PER_FRAME);
    h.resize(15 * SAMPLES_PER_FRAME);
    EXPECT_EQ(compareRanges(h, {{sampleAt(1000), sampleAt(1015)}}), "");
}

}  // namespace
