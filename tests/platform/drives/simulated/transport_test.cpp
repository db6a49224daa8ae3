/*
 * Checks that a transport works out its head position from a clock that the tests set by hand, so
 * no real time passes. A typical test starts a play, moves the clock and then asks for the head
 * and the state.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/drives/simulated/transport.h"

using namespace talv;

namespace {

class TransportTest : public ::testing::Test {
protected:
    // The clock must be declared before the transport, which is built from it.
    VirtualClock clock;
    Transport transport{clock};
};

TEST(TransportTime, MsfAndFramesConvertBothWays)
{
    EXPECT_EQ(msfFrames(0, 2, 0), 150u);
    EXPECT_EQ(msfFrames(1, 2, 3), 4653u);
    MsfParts t = msfParts(msfFrames(79, 59, 74));
    EXPECT_EQ((std::array<int, 3>{t.minute, t.second, t.frame}), (std::array<int, 3>{79, 59, 74}));
}

TEST_F(TransportTest, TheHeadMovesSeventyFiveFramesASecondUntilThePlayEnds)
{
    // The 150 frames last two seconds and cover 1000 to 1149. At 1.99 s, 149.25 frames have
    // passed, which rounds down to head 1149.
    transport.play(1000, 150);
    EXPECT_TRUE(transport.playing());
    const std::pair<double, uint32_t> steps[] = {{0, 1000}, {1.0 / 75, 1001}, {1, 1075}, {1.99, 1149}};
    for (auto [time, head] : steps) {
        clock.set(time);
        EXPECT_EQ(transport.headFrame(), head) << time;
        EXPECT_TRUE(transport.playing()) << time;
    }
    clock.set(2);
    EXPECT_FALSE(transport.playing());
    clock.set(100);
    EXPECT_EQ(transport.headFrame(), 1149u);
    EXPECT_FALSE(transport.pause());
    EXPECT_FALSE(transport.resume());
}

TEST_F(TransportTest, PauseHoldsTheHeadAndResumePlaysTheRest)
{
    transport.play(1000, 150);
    clock.set(1);
    EXPECT_TRUE(transport.pause());
    EXPECT_TRUE(transport.paused());
    EXPECT_FALSE(transport.playing());
    clock.set(50);
    EXPECT_EQ(transport.headFrame(), 1075u);
    // Seventy-five frames are left, so a resume at 50 s ends the play at 51 s, however long the
    // pause was.
    EXPECT_TRUE(transport.resume());
    clock.set(50.99);
    EXPECT_TRUE(transport.playing());
    clock.set(51);
    EXPECT_FALSE(transport.playing());
    EXPECT_EQ(transport.playEnd(), 1150u);
}

TEST_F(TransportTest, StopAndSeekForgetThePlay)
{
    transport.play(1000, 150);
    clock.set(1);
    transport.pause();
    transport.stop();
    EXPECT_FALSE(transport.paused());
    EXPECT_FALSE(transport.resume());
    EXPECT_EQ(transport.headFrame(), 1075u);

    transport.play(1000, 150);
    transport.seek(5000);
    EXPECT_FALSE(transport.playing());
    EXPECT_EQ(transport.headFrame(), 5000u);
}

TEST_F(TransportTest, APlayOfNoSectorsOnlyMovesTheHead)
{
    transport.play(1000, 0);
    EXPECT_FALSE(transport.playing());
    EXPECT_EQ(transport.headFrame(), 1000u);
}

} // namespace
