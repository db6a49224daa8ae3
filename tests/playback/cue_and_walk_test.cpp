// C cues to the start of the track now playing and holds the drive paused
// there; W samples each track in turn until a key or the last track.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::Command;

namespace {

uint32_t at(uint32_t minute, uint32_t second, uint32_t frame = 0) { return talv::msfFrames(minute, second, frame); }

// Four two-minute tracks from 00:02:00; track 3 has a two-second pregap.
VirtualDisc fourTracks()
{
    VirtualDisc disc;
    for (uint32_t t = 0; t < 4; ++t) disc.tracks.push_back(VirtualTrack{at(0, 2) + t * 120 * 75, 0x01, 0});
    disc.tracks[2].pregap = 150;
    disc.leadOut = at(8, 2);
    return disc;
}
// The same four tracks, then a data track to the lead-out at 12:02:00.
VirtualDisc dataLastDisc() { return makeDisc({{0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {6, 2, 0}, {8, 2, 0, 0x41}}, {12, 2, 0}); }

uint32_t trackStart(int track) { return at(0, 2) + uint32_t(track - 1) * 120 * 75; }

struct CueRun {
    Rig rig;
    explicit CueRun(VirtualDisc disc)
    {
        rig.load(oneDrive(driveWith(std::move(disc))));
        rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60);
        rig.runFor(1);
    }
    void playFrom(uint32_t frame)
    {
        rig.playFromFrame(frame);
        rig.runFor(1);
    }
    // The play requests sent after trace position `from`, with their times.
    std::vector<std::pair<double, rig_requests::PlayRequest>> playsSince(size_t from) const
    {
        std::vector<std::pair<double, rig_requests::PlayRequest>> plays;
        for (size_t i = from; i < rig.trace.size(); ++i)
            if (rig_requests::RequestView{rig.trace[i]}.is(Command::PlayAudio))
                plays.push_back({rig.trace[i].timeOfDay, rig_requests::decodePlay(rig.trace[i])});
        return plays;
    }
};

// C stops the drive at the start of the track it reports, in a pregap too,
// and holds it paused; space then plays from that track's first frame.
TEST(CueTrackStart, HoldsTheTrackStartAndSpacePlaysFromIt)
{
    struct Case {
        const char* name;
        uint32_t from;
        int track;
    } cases[] = {
        {"1:10 into track 4", at(7, 12), 4},
        {"a second into track 2", at(2, 3), 2},
        {"a minute into track 1", at(1, 2), 1},
        {"in the pregap of track 3", at(4, 1), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CueRun run(fourTracks());
        run.playFrom(c.from);
        const size_t before = run.rig.trace.size();
        run.rig.type(run.rig.now() + 0.3, "c");
        run.rig.runFor(2);
        auto seek = rig_requests::lastOf(run.rig.trace, Command::Seek);
        ASSERT_TRUE(seek);
        EXPECT_EQ(rig_requests::decodePlay(seek->record).startFrame, trackStart(c.track));
        EXPECT_TRUE(run.playsSince(before).empty());
        EXPECT_FALSE(run.rig.drive().playing());
        EXPECT_EQ(run.rig.drive().headFrame(), trackStart(c.track));
        EXPECT_TRUE(run.rig.player.state.transport.paused);
        EXPECT_TRUE(run.rig.lit(Rig::Light::Pause));
        EXPECT_EQ(run.rig.player.playControl.targetTrack, c.track);

        run.rig.type(run.rig.now() + 0.3, " ");
        run.rig.runFor(2);
        auto plays = run.playsSince(before);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].second.startFrame, trackStart(c.track));
        EXPECT_EQ(plays[0].second.endFrame(), at(8, 2) - 34);
        EXPECT_TRUE(run.rig.drive().playing());
        EXPECT_FALSE(run.rig.player.state.transport.paused);
    }
}

TEST(CueTrackStart, WhilePausedReleasesInstead)
{
    CueRun run(fourTracks());
    run.playFrom(at(3, 0));
    run.rig.type(run.rig.now() + 0.3, " ");
    run.rig.runFor(2);
    ASSERT_TRUE(run.rig.player.state.transport.paused);
    const size_t before = run.rig.trace.size();
    run.rig.type(run.rig.now() + 0.3, "C");
    run.rig.runFor(2);
    EXPECT_TRUE(rig_requests::matching(std::vector<TraceRecord>(run.rig.trace.begin() + long(before), run.rig.trace.end()),
                                       Command::Seek)
                    .empty());
    auto plays = run.playsSince(before);
    ASSERT_EQ(plays.size(), 1u);
    // From where the pause held the drive, not from the track start.
    EXPECT_GT(plays[0].second.startFrame, at(3, 0));
    EXPECT_LT(plays[0].second.startFrame, at(3, 3));
    EXPECT_TRUE(run.rig.drive().playing());
    EXPECT_FALSE(run.rig.player.state.transport.paused);
}

TEST(CueTrackStart, InSectionRepeatMovesTheBeginMark)
{
    CueRun run(fourTracks());
    Player& p = run.rig.player;
    p.state.repeat.repeatMode = RepeatMode::SectionRepeat;
    p.playPosition.sectionMarks = {{0, 30, 0}, {7, 0, 0}};
    run.playFrom(at(5, 0));
    run.rig.type(run.rig.now() + 0.3, "C");
    run.rig.runFor(2);
    EXPECT_EQ(PlayPosition::msfToFrames(p.playPosition.sectionMarks.start), int32_t(trackStart(3)));
    EXPECT_EQ(PlayPosition::msfToFrames(p.playPosition.sectionMarks.end), int32_t(at(7, 0)));
    // Space in section repeat plays from there to the finish mark.
    const size_t before = run.rig.trace.size();
    run.rig.type(run.rig.now() + 0.3, " ");
    run.rig.runFor(2);
    auto plays = run.playsSince(before);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].second.startFrame, trackStart(3));
    EXPECT_EQ(plays[0].second.endFrame(), at(7, 0));
}

// Without a key each track plays until the drive reports its second 18,
// then the dispatcher's continuation plays the whole disc.
TEST(WalkTracks, SamplesEachTrackThenPlaysTheDisc)
{
    CueRun run(fourTracks());
    run.playFrom(at(5, 0));
    const size_t before = run.rig.trace.size();
    run.rig.type(run.rig.now() + 0.3, "w");
    run.rig.runFor(0.5);
    EXPECT_EQ(run.rig.player.state.panel.positionMarkerColour, Colours::lightBlueColour);
    run.rig.runFor(90);
    auto plays = run.playsSince(before);
    ASSERT_EQ(plays.size(), 5u);
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(plays[size_t(t - 1)].second.startFrame, trackStart(t));
    }
    for (size_t i = 1; i < 4; ++i) {
        const double sample = plays[i].first - plays[i - 1].first;
        EXPECT_GE(sample, 18.0);
        EXPECT_LT(sample, 19.5);
    }
    EXPECT_EQ(plays[4].second.startFrame, at(0, 2));
    EXPECT_EQ(plays[4].second.endFrame(), at(8, 2) - 34);
    EXPECT_TRUE(run.rig.drive().playing());
    EXPECT_EQ(run.rig.player.state.panel.positionMarkerColour, Colours::greenColour);
}

// F9 moves on to the next track at once; any other key ends the walk with
// the sampled track playing on, and does nothing else.
TEST(WalkTracks, F9SkipsOnAndAnotherKeyStopsTheWalk)
{
    CueRun run(fourTracks());
    Player& p = run.rig.player;
    const size_t before = run.rig.trace.size();
    const double start = run.rig.now() + 0.3;
    run.rig.type(start, "W");
    run.rig.functionKey(start + 5, 9);       // during track 1
    run.rig.type(start + 10, "G");            // during track 2
    const TimeMode mode = p.bigDigits.timeMode;
    run.rig.runFor(60);
    auto plays = run.playsSince(before);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].second.startFrame, trackStart(1));
    EXPECT_EQ(plays[1].second.startFrame, trackStart(2));
    EXPECT_LT(plays[1].first - plays[0].first, 6.0);
    EXPECT_TRUE(run.rig.drive().playing());
    EXPECT_GT(run.rig.drive().headFrame(), trackStart(2) + 50 * 75);  // track 2 plays on
    EXPECT_EQ(p.bigDigits.timeMode, mode);
    EXPECT_EQ(p.state.panel.positionMarkerColour, Colours::greenColour);
}

// The data track after the last audio track is refused with a beep; the
// last audio track, already past its sample, plays on.
TEST(WalkTracks, DataTrackLastIsRefusedAndTheLastAudioTrackPlaysOn)
{
    CueRun run(dataLastDisc());
    const size_t before = run.rig.trace.size();
    const size_t beeps = run.rig.platform.beeps.size();
    run.rig.type(run.rig.now() + 0.3, "W");
    run.rig.runFor(100);
    auto plays = run.playsSince(before);
    ASSERT_EQ(plays.size(), 4u);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(plays[size_t(t - 1)].second.startFrame, trackStart(t));
    EXPECT_GE(run.rig.platform.beeps.size(), beeps + 1);
    EXPECT_TRUE(run.rig.drive().playing());
    EXPECT_GT(run.rig.drive().headFrame(), trackStart(4));
    EXPECT_FALSE(run.rig.ended());
}

// The walk ends by itself when the drive stops before the sampled track's
// second 18: after a last track shorter than that the disc plays from its
// start; with the door forced open the insert picture shows. Meanwhile the
// player waits as it always does, asking the drive about once a second.
TEST(WalkTracks, EndsWhenTheDriveStopsBeforeTheSampleIsUp)
{
    struct Case {
        const char* name;
        bool openDoor;
    } cases[] = {{"short last track", false}, {"door forced open", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two tracks; the second is ten seconds long.
        CueRun run(makeDisc({{0, 2, 0}, {2, 2, 0}}, {2, 12, 0}));
        Rig& rig = run.rig;
        const size_t before = rig.trace.size();
        rig.type(rig.now() + 0.3, "W");
        // In track 2's sample, five seconds after it began.
        ASSERT_TRUE(rig.runUntil([&] { return rig.drive().headFrame() >= at(2, 7) && rig.drive().playing(); }, 60));
        if (c.openDoor) rig.drive().openDoorByHand(true);
        const double stopped = c.openDoor ? rig.now() : rig.now() + 5;
        rig.runUntil(stopped + 3);
        const size_t requests = rig.trace.size();
        rig.runFor(10);
        EXPECT_LE(rig.trace.size() - requests, 25u) << "requests in 10 s";
        EXPECT_EQ(rig.player.state.panel.positionMarkerColour, Colours::greenColour);
        if (c.openDoor) {
            // The insert picture comes and goes with the disc wait's rounds.
            EXPECT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 5));
        } else {
            auto plays = run.playsSince(before);
            ASSERT_EQ(plays.size(), 3u);
            EXPECT_EQ(plays[2].second.startFrame, at(0, 2));
            EXPECT_TRUE(rig.drive().playing());
        }
    }
}

} // namespace
