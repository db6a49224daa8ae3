// The silent sound output of --no-sound: it takes frames at the clock's pace
// and hears them, so a play head on it moves as through a real device.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_transport.h"
#include "platform/audio/clock_paced_sink.h"

using namespace talv;

namespace {

TEST(ClockPacedSink, HearsFortyFourThousandOneHundredFramesASecondAndHoldsThemWhilePaused)
{
    VirtualClock clock;
    ClockPacedSink sink(clock, 4410, 1102);
    EXPECT_FALSE(sink.write(nullptr, 1).ok());  // not open yet
    ASSERT_TRUE(sink.open().ok());
    std::vector<int16_t> samples(2 * 4410);
    EXPECT_EQ(sink.write(samples.data(), 5000).frames, 4410u);  // no more than the buffer
    EXPECT_EQ(sink.writable().frames, 0u);
    clock.advance(0.05);
    EXPECT_EQ(sink.delay().frames, 4410u - 2205);
    EXPECT_TRUE(sink.pause().ok());
    clock.advance(1);
    EXPECT_EQ(sink.delay().frames, 2205u);
    EXPECT_TRUE(sink.resume().ok());
    clock.advance(0.025);
    EXPECT_EQ(sink.delay().frames, 2205u - 1102);  // whole frames heard, the part of one kept
    clock.advance(0.025);
    EXPECT_EQ(sink.delay().frames, 0u);
    clock.advance(1);  // run dry: a later write starts from its own time
    EXPECT_EQ(sink.write(samples.data(), 441).frames, 441u);
    EXPECT_EQ(sink.delay().frames, 441u);
    EXPECT_TRUE(sink.drop().ok());
    EXPECT_EQ(sink.delay().frames, 0u);
}

TEST(ClockPacedSink, AWaitEndsWhenRoomComesOrOnInterrupt)
{
    SteadyClock clock;
    ClockPacedSink sink(clock, 4410, 1102);
    ASSERT_TRUE(sink.open().ok());
    std::vector<int16_t> samples(2 * 4410);
    sink.write(samples.data(), 4410);
    double start = clock.now();
    EXPECT_GE(sink.wait(1102).frames, 1102u);
    // A quarter of the buffer had to be heard first (a loaded machine may
    // wake it late, never early); a wait that never ends hangs the test.
    EXPECT_GE(clock.now() - start, 0.024);

    sink.pause();
    std::thread interrupter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sink.interrupt();
    });
    EXPECT_LT(sink.wait(4410).frames, 4410u);  // paused: only the interrupt ends it
    interrupter.join();
}

TEST(ClockPacedSink, APlayHeadOnItMovesWithTheClock)
{
    SteadyClock clock;
    ClockPacedSink sink(clock);
    ASSERT_TRUE(sink.open().ok());
    PatternSource source;
    AudioTransport transport(source, sink);
    double start = clock.now();
    transport.play(1000, 30);  // 0.4 s
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    uint32_t head = transport.headFrame();
    double elapsed = clock.now() - start;
    // Never ahead of the clock (a loaded machine only makes it later), and
    // the play takes its 0.4 s of the clock, never less.
    EXPECT_LE(double(head), 1000 + elapsed * 75 + 1);
    while (transport.playing() && clock.now() - start < 60) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(clock.now() - start, 0.4);
    EXPECT_EQ(transport.headFrame(), 1029u);
}

}  // namespace
