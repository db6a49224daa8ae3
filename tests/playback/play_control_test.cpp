#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

// Ten five-minute tracks; the first starts at 00:02:00.
VirtualDisc tenTracks()
{
    VirtualDisc disc;
    for (uint32_t t = 0; t < 10; ++t) disc.tracks.push_back(VirtualTrack{talv::msfFrames(0, 2, 0) + t * 75 * 300, 0x01, 0});
    disc.leadOut = talv::msfFrames(0, 2, 0) + 10 * 75 * 300;
    return disc;
}

// A rig playing from the given disc frame, the key typed, and the first
// play request after the key, decoded.
struct SkipRun {
    Rig rig;
    explicit SkipRun(VirtualDisc disc = tenTracks())
    {
        rig.load(oneDrive(driveWith(std::move(disc))));
        rig.runUntil([&] { return rig.loopRunning() && rig.drive().playing(); }, 60);
    }
    // Seek the drive by hand to a disc time, let the display follow, press.
    rig_requests::PlayRequest press(uint32_t frame, const std::string& key)
    {
        Player& p = rig.player;
        p.playPosition.playRange.start = {int16_t(frame / 4500), int16_t(frame / 75 % 60), int16_t(frame % 75)};
        p.playPosition.playRange.end = p.playPosition.discRange.end;
        p.playPosition.playRangeNow();
        rig.runFor(0.2);
        size_t before = rig.drive().requestsServed(code(Command::PlayAudio));
        rig.key(rig.now() + 0.1, key);
        rig.runUntil([&] { return rig.drive().requestsServed(code(Command::PlayAudio)) > before; }, 5);
        return rig.playRequests().back();
    }
};

TEST(TrackSkip, BackwardRestartsAfterFiveSecondsAndWrapsAtTheEnds)
{
    struct Case {
        uint32_t at;  // disc frame when the key is pressed
        const char* key;
        int track;    // track whose start the play begins at
    } cases[] = {
        {talv::msfFrames(20, 6, 0), ";", 4},   // 0:04 into track 5: the track before
        {talv::msfFrames(20, 7, 0), ";", 4},   // 0:05 into track 5
        {talv::msfFrames(20, 8, 0), ";", 5},   // 0:06 into track 5: its own start
        {talv::msfFrames(21, 2, 0), ";", 5},   // a minute in
        {talv::msfFrames(20, 8, 0), "'", 6},   // F9 string: forward
        {talv::msfFrames(45, 10, 0), ">", 1},  // last track forward wraps to the first
        {talv::msfFrames(0, 4, 0), ",", 10},   // first seconds of track 1 wrap to the last
    };
    for (const Case& c : cases) {
        SkipRun run;
        const rig_requests::PlayRequest play = run.press(c.at, c.key);
        EXPECT_EQ(play.startFrame, talv::msfFrames(0, 2, 0) + uint32_t(c.track - 1) * 75 * 300)
            << c.key << " at frame " << c.at;
    }
}

TEST(TimeSkip, StepsAndWrapsOnTheDiscClock)
{
    // Disc of 50:02 (3002 s); targets keep the disc start's frame.
    struct Case {
        uint32_t atSeconds;
        const char* key;
        uint32_t toSeconds;
    } cases[] = {
        {600, "]", 610}, {600, "[", 590}, {600, "}", 660}, {600, "{", 540},
        {2990, "}", 2},      // past the end: the first track's start, 00:02
        {40, "{", 3002 - 15},
        {15, "[", 3002 - 10},
    };
    for (const Case& c : cases) {
        SkipRun run;
        const rig_requests::PlayRequest play = run.press(c.atSeconds * 75, c.key);
        EXPECT_EQ(play.startFrame, c.toSeconds * 75) << c.key << " at " << c.atSeconds;
    }
}

TEST(Pause, SpaceHoldsTheExactFrameAndReleasesThere)
{
    SkipRun run;
    Rig& rig = run.rig;
    rig.runFor(7.3);
    rig.type(rig.now(), " ");
    ASSERT_TRUE(rig.runUntil([&] { return rig.lit(Rig::Light::Pause); }, 5));
    rig.runFor(0.5);
    EXPECT_FALSE(rig.drive().playing());
    EXPECT_EQ(rig.attribute(18, 40) & 15, 10);  // the pause symbol lit
    ASSERT_TRUE(rig.lastQReport());
    uint32_t held = rig.lastQReport()->discFrameNumber();
    size_t plays = rig.requests(Command::PlayAudio).size();
    rig.runFor(10);  // no automatic play while paused
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), plays);
    rig.type(rig.now(), " ");
    rig.runUntil([&] { return rig.requests(Command::PlayAudio).size() > plays; }, 5);
    EXPECT_EQ(rig.playRequests().back().startFrame, held);
    EXPECT_FALSE(rig.lit(Rig::Light::Pause));
}

TEST(Stop, F2StopsAndUnlocksThenResumesAndLocks)
{
    SkipRun run;
    Rig& rig = run.rig;
    rig.functionKey(rig.now() + 0.5, 2);
    ASSERT_TRUE(rig.runUntil([&] { return rig.lit(Rig::Light::Stop); }, 5));
    EXPECT_TRUE(rig.holdsStopped());
    rig.runFor(3);
    EXPECT_FALSE(rig.drive().playing());
    EXPECT_FALSE(rig.drive().locked());
    EXPECT_EQ(rig.foreground(15, 12), 12);  // stop symbol lit
    uint32_t held = rig.drive().headFrame();
    rig.functionKey(rig.now() + 0.5, 2);
    rig.runUntil([&] { return rig.drive().playing(); }, 5);
    EXPECT_EQ(rig.requests(Command::ResumeAudio).size(), 1u);
    EXPECT_TRUE(rig.drive().locked());
    EXPECT_NEAR(double(rig.drive().headFrame()), double(held), 75);
    EXPECT_FALSE(rig.holdsStopped());
    EXPECT_FALSE(rig.lit(Rig::Light::Stop));
}

} // namespace
