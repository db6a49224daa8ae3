// Plays that would start or run where the drive has no audio: inside a
// data track, or across one.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::code;
using protocol::Command;

namespace {

uint32_t at(uint32_t minute, uint32_t second) { return talv::msfFrames(minute, second, 0); }

// A data track between audio tracks 1-3 and 5-6.
VirtualDisc dataBetweenDisc()
{
    return makeDisc({{0, 2, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0, 0x41}, {20, 0, 0}, {25, 0, 0}}, {30, 0, 0});
}

// A rig with the disc read, the drive set playing from a frame by the
// player's own range play, and a key pressed.
struct PlayRun {
    Rig rig;
    explicit PlayRun(VirtualDisc disc)
    {
        rig.load(oneDrive(driveWith(std::move(disc))));
        rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60);
        rig.runFor(1);
    }
    void playFrom(uint32_t frame)
    {
        PlayPosition& position = rig.player.playPosition;
        position.playRange.start = {int16_t(frame / 4500), int16_t(frame / 75 % 60), int16_t(frame % 75)};
        position.playRange.end = position.discRange.end;
        position.playRangeNow();
        rig.runFor(0.5);
    }
    // The play request the key led to; empty when it sent none.
    std::optional<rig_requests::PlayRequest> press(const KeyCommand& key)
    {
        size_t before = rig.playRequests().size();
        rig.key(rig.now() + 0.1, key);
        rig.runUntil([&] { return rig.playRequests().size() > before; }, 3);
        rig.runFor(0.5);
        if (rig.playRequests().size() == before) return std::nullopt;
        return rig.playRequests().back();
    }
};

// A data track between audio tracks: a play that would run across it ends
// where it starts, one that would start inside it starts after it, and
// the track skips step over it.
TEST(DataTrackBetweenAudio, PlaysTheAudioOnEitherSide)
{
    struct Case {
        const char* name;
        uint32_t from;  // 0: nothing plays before the key
        KeyCommand key;
        uint32_t start, end;
    } cases[] = {
        {"P", 0, "P", at(0, 2), at(15, 0)},
        {"release from track 3", at(12, 0), " ", 0, at(15, 0)},  // after the pause
        {"minute skip into the data track", at(14, 30), "}", at(20, 0), at(30, 0)},
        {"ten-second skip before it", at(14, 30), "]", at(14, 40), at(15, 0)},
        {"track skip forward from track 3", at(12, 0), ">", at(20, 0), at(30, 0)},
        {"track skip back from track 5", at(20, 2), "<", at(10, 0), at(15, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRun run(dataBetweenDisc());
        if (c.from) run.playFrom(c.from);
        if (c.key == " ") {
            run.press(" ");  // the pause
            EXPECT_EQ(run.rig.player.playControl.paused, 1);
        }
        auto play = run.press(c.key);
        ASSERT_TRUE(play);
        if (c.start) {
            EXPECT_EQ(play->startFrame, c.start);
        }
        // The drive plays up to the end less a frame or the end guard.
        EXPECT_LE(play->startFrame + play->sectors, c.end);
        EXPECT_GE(play->startFrame + play->sectors + 40, c.end);
        EXPECT_TRUE(run.rig.drive().playing());
    }
}

TEST(DataTrackBetweenAudio, PAfterThePlayStoppedAtTheDataTrackGoesOnAfterIt)
{
    PlayRun run(dataBetweenDisc());
    run.press("P");
    run.playFrom(at(14, 50));
    ASSERT_TRUE(run.rig.runUntil([&] { return !run.rig.drive().playing(); }, 20));
    run.rig.runFor(2);
    // A disc with data tracks waits for P.
    auto play = run.press("P");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->startFrame, at(20, 0));
    EXPECT_TRUE(run.rig.drive().playing());
    // The last audio track ended: P starts from the first again.
    run.playFrom(at(29, 50));
    ASSERT_TRUE(run.rig.runUntil([&] { return !run.rig.drive().playing(); }, 20));
    run.rig.runFor(2);
    play = run.press("P");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->startFrame, at(0, 2));
    // A play stopped by the user in the middle of track 3 does not count:
    // P plays the range from its start.
    run.playFrom(at(12, 0));
    run.press("_");
    ASSERT_FALSE(run.rig.drive().playing());
    play = run.press("P");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->startFrame, at(0, 2));
}

} // namespace
