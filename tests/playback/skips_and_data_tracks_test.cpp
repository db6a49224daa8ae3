// Plays that would start or run where the drive has no audio: past the end
// of the disc, inside a data track, or across one.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::code;
using protocol::Command;

namespace {

uint32_t at(uint32_t minute, uint32_t second) { return talv::msfFrames(minute, second, 0); }

// Ten five-minute audio tracks from 00:02:00: a disc of 50:02.
VirtualDisc audioDisc()
{
    VirtualDisc disc;
    for (uint32_t t = 0; t < 10; ++t) disc.tracks.push_back(VirtualTrack{at(0, 2) + t * 75 * 300, 0x01, 0});
    disc.leadOut = at(50, 2);
    return disc;
}
// A data track first; the audio starts at 05:00.
VirtualDisc dataFirstDisc() { return makeDisc({{0, 2, 0, 0x41}, {5, 0, 0}, {10, 0, 0}}, {20, 0, 0}); }
// Audio tracks 1 to 3, then the data track of an enhanced disc.
VirtualDisc dataLastDisc() { return makeDisc({{0, 2, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0, 0x41}}, {20, 0, 0}); }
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
        rig.playFromFrame(frame);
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
        // The first play after the key: the automatic play may follow a refused one.
        return rig.playRequests()[before];
    }
};

// A skip forward past the end goes round to the first audio track's start;
// one back from the start to shortly before the end of the last audio
// track. Every wrapped play is one the drive takes.
TEST(TimeSkipWrap, GoesRoundToTheAudio)
{
    struct Case {
        const char* name;
        VirtualDisc (*disc)();
        uint32_t from;
        const char* key;
        uint32_t to;
    } cases[] = {
        {"minute past the end", audioDisc, at(49, 50), "}", at(0, 2)},
        {"ten seconds past the end", audioDisc, at(49, 55), "]", at(0, 2)},
        {"ten seconds onto the lead-out", audioDisc, at(49, 52), "]", at(0, 2)},
        {"minute past the end, data first", dataFirstDisc, at(19, 30), "}", at(5, 0)},
        {"minute into the closing data track", dataLastDisc, at(14, 30), "}", at(0, 2)},
        {"ten seconds into the closing data track", dataLastDisc, at(14, 55), "]", at(0, 2)},
        {"minute back from the start, data last", dataLastDisc, at(0, 40), "{", at(14, 45)},
        {"ten seconds back from the start, data last", dataLastDisc, at(0, 8), "[", at(14, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRun run(c.disc());
        run.playFrom(c.from);
        ASSERT_TRUE(run.rig.drive().playing());
        size_t beeps = run.rig.platform.beeps.size();
        auto play = run.press(c.key);
        ASSERT_TRUE(play);
        EXPECT_EQ(play->startFrame, c.to);
        EXPECT_TRUE(run.rig.drive().playing());
        // Not a range refused for its length, then the automatic play.
        EXPECT_EQ(run.rig.platform.beeps.size(), beeps);
    }
}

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
            EXPECT_TRUE(run.rig.player.state.transport.paused);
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
