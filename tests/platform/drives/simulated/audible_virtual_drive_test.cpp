// A simulated drive that plays through a sound output: the simulation's
// rules are the same, and what it plays is heard.
#include <gtest/gtest.h>

#include "platform/audio/audio_test_support.h"
#include "platform/audio/audio_transport.h"
#include "platform/dos/machine.h"
#include "platform/dos/drive_requests.h"
#include "platform/drives/simulated/simulation.h"

using namespace talv;
using namespace talv::test;

namespace {

// Disc addresses count 75 frames to the second, so at(1, 0, 0) is 60 * 75 = 4500.
uint32_t at(uint32_t m, uint32_t s, uint32_t f) { return msfFrames(m, s, f); }

// The members are built in the order they are declared: the sink needs the clock, the transport
// needs the source and the sink, and the head needs the transport. Keep that order when adding
// one.
class AudibleVirtualDrive : public ::testing::Test {
protected:
    void SetUp() override { sink.open(); }

    // Moves the clock in steps of at most 5 ms and lets the transport settle before and after
    // each, so the result does not hang on thread timing. The 1e-12 keeps a rounding remainder
    // from adding one more tiny step.
    void run(double seconds)
    {
        transport.waitUntilSettled();
        double end = clock.now() + seconds;
        while (clock.now() < end - 1e-12) {
            sink.moveClock([&] { clock.set(std::min(end, clock.now() + 0.005)); });
            transport.waitUntilSettled();
        }
    }

    // The frame numbers heard, one entry per whole frame.
    std::vector<uint32_t> framesHeard()
    {
        std::vector<uint32_t> frames;
        // Index 0 is a frame's first sample, so a frame gives one entry however many of its
        // samples were heard.
        for (const PatternFrame& f : decodePattern(sink.heard()))
            if (f.index == 0) frames.push_back(f.frame);
        return frames;
    }

    VirtualClock clock;
    PatternSource source;
    FakeSink sink{clock};
    AudioTransport transport{source, sink};
    AudioPlayHead head{transport};
};

std::vector<uint32_t> range(uint32_t first, uint32_t end)
{
    std::vector<uint32_t> v;
    for (uint32_t f = first; f < end; ++f) v.push_back(f);
    return v;
}

TEST_F(AudibleVirtualDrive, PlaysTheSameRequestsAndTheirFramesAreHeard)
{
    VirtualDriveConfig config;
    config.disc = demoDisc();
    // The door opens during the second play: the first part of the test takes 0.5 + 0.5 + 0.6 =
    // 1.6 s, and the later run of 1.5 s passes 3.0.
    config.events = {{3.0, DriveEventAction::OpenDoor, {}}};
    VirtualDrive drive(clock, config);
    drive.playThrough(head);
    Machine machine(clock);
    machine.attachDrive(LETTER_D, drive);
    DriveRequests r(machine);

    ASSERT_EQ(r.play(at(1, 0, 0), 75), BUSY | DONE);
    run(0.5);
    EXPECT_EQ(r.stop(), DONE);  // a pause
    run(0.5);
    EXPECT_EQ(r.resume(), BUSY | DONE);
    // With the first 0.5 s this makes 1.1 s of playing for 75 frames, which last 1 s.
    run(0.6);
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), DONE);  // the play ended with its last frame heard
    EXPECT_EQ(framesHeard(), range(at(1, 0, 0), at(1, 1, 0)));

    // The simulation's own events still stop the head.
    ASSERT_EQ(r.play(at(2, 0, 0), 750), BUSY | DONE);
    run(1.5);
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_TRUE(drive.doorOpen());
    EXPECT_FALSE(transport.playing());
}

TEST_F(AudibleVirtualDrive, TakesOverAPlayThatWasPausedAtStart)
{
    VirtualDriveConfig config;
    config.disc = demoDisc();
    config.playing = StartPlay{at(5, 0, 0), at(5, 0, 30), true};
    VirtualDrive drive(clock, config);
    drive.playThrough(head);
    EXPECT_TRUE(drive.paused());
    EXPECT_EQ(drive.headFrame(), at(5, 0, 0));
    // The resume goes to the transport, not the drive, so it works only if playThrough handed the
    // paused play over.
    EXPECT_TRUE(transport.resume());
    run(1);
    EXPECT_FALSE(drive.playing());
    EXPECT_EQ(framesHeard(), range(at(5, 0, 0), at(5, 0, 30)));
}

}  // namespace
