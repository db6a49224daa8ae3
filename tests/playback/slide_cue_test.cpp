// The slide-cue: the cursor keys move the ruler marker a minute at a time,
// down (or an ordinary key) plays from that minute, up cues the drive there
// silently and holds it paused.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::Command;
using protocol::IoctlOutput;

namespace {

uint32_t at(uint32_t minute, uint32_t second, uint32_t frame = 0) { return talv::msfFrames(minute, second, frame); }

// Ten two-minute audio tracks from 00:02:00; the lead-out at 20:02:00.
VirtualDisc audioDisc()
{
    VirtualDisc disc;
    for (uint32_t t = 0; t < 10; ++t) disc.tracks.push_back(VirtualTrack{at(0, 2) + t * 120 * 75, 0x01, 0});
    disc.leadOut = at(20, 2);
    return disc;
}
// Four audio tracks, then a data track from 08:02:00 to the lead-out at 12:02:00.
VirtualDisc dataLastDisc() { return makeDisc({{0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {6, 2, 0}, {8, 2, 0, 0x41}}, {12, 2, 0}); }

const KeyCommand RIGHT = std::string("\0M", 2);
const KeyCommand LEFT = std::string("\0K", 2);
const KeyCommand DOWN = std::string("\0P", 2);
const KeyCommand UP = std::string("\0H", 2);
const KeyCommand HOME = std::string("\0G", 2);

struct SlideRun {
    Rig rig;
    size_t traceBefore = 0;

    explicit SlideRun(VirtualDisc disc)
    {
        rig.load(oneDrive(driveWith(std::move(disc))));
        rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60);
        rig.runFor(1);
    }
    void playFrom(uint32_t frame)
    {
        rig.playFromFrame(frame);
        rig.runFor(1.5);  // the marker follows the position
    }
    void press(const std::vector<KeyCommand>& keys)
    {
        traceBefore = rig.trace.size();
        double t = rig.now() + 0.3;
        for (const KeyCommand& k : keys) {
            rig.key(t, k);
            t += 0.3;
        }
        rig.runUntil(t + 1.5);
    }
    std::vector<TraceRecord> newRequests() const { return {rig.trace.begin() + long(traceBefore), rig.trace.end()}; }
    std::vector<rig_requests::PlayRequest> newPlays() const { return rig_requests::playRequests(newRequests()); }
    int markerMinute() const
    {
        int found = -1;
        for (int c = 1; c <= 80; ++c)
            if (rig.text(RULER_ROW, c, c) == MARKER_GLYPH) found = c - 1;
        return found;
    }
};

// The marker moves a minute per key and goes round at both ends of the
// ruler; keys other than the arrows leave it where it is.
TEST(SlideCue, ArrowsMoveTheMarkerAndWrapAtBothEnds)
{
    struct Case {
        const char* name;
        uint32_t from;
        std::vector<KeyCommand> keys;
        int minute;
    } cases[] = {
        {"right twice", at(5, 30), {RIGHT, RIGHT}, 7},
        {"left", at(5, 30), {LEFT}, 4},
        {"right from the last ruler minute", at(19, 40), {RIGHT, RIGHT}, 0},
        {"left from minute 0", at(0, 20), {LEFT}, 20},
        {"left past minute 0 and back", at(0, 20), {LEFT, RIGHT}, 0},
        {"another cursor key", at(5, 30), {RIGHT, HOME}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlideRun run(audioDisc());
        run.playFrom(c.from);
        run.press(c.keys);
        EXPECT_EQ(run.markerMinute(), c.minute);
        EXPECT_EQ(run.rig.player.bigDigits.rulerMinute, c.minute);
        // The slide waits: the drive goes on with what it was doing.
        EXPECT_TRUE(run.newPlays().empty());
        EXPECT_TRUE(run.rig.drive().playing());
    }
}

// Down, or an ordinary key, plays from the chosen minute's start (the
// frame of the disc's start) to the lead-out; the key is taken by it.
TEST(SlideCue, DownOrAnOrdinaryKeyPlaysFromTheMinute)
{
    struct Case {
        const char* name;
        std::vector<KeyCommand> keys;
        int minute;
    } cases[] = {
        {"right twice, down", {RIGHT, RIGHT, DOWN}, 7},
        {"right twice, Q", {RIGHT, RIGHT, "Q"}, 7},
        {"left, Esc", {LEFT, "\x1b"}, 4},
        {"down at once", {DOWN}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlideRun run(audioDisc());
        run.playFrom(at(5, 30));
        run.rig.player.state.repeat.repeatMode = RepeatMode::TrackRepeat;
        run.press(c.keys);
        auto plays = run.newPlays();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].startFrame, at(c.minute, 0));
        EXPECT_EQ(plays[0].endFrame(), at(20, 2) - 34);
        EXPECT_TRUE(run.rig.drive().playing());
        EXPECT_FALSE(run.rig.ended());
        // A slide leaves the repeat off.
        EXPECT_EQ(run.rig.player.state.repeat.repeatMode, RepeatMode::Normal);
    }
}

// Up on an audio-only disc: both outputs silenced, thirty frames played at
// the minute, the channel mode put back, the drive held paused there; down
// then plays from the minute.
TEST(SlideCue, UpOnAnAudioDiscCuesBySilentPlayAndHoldsPaused)
{
    SlideRun run(audioDisc());
    Player& p = run.rig.player;
    p.state.channels.channelMode = ChannelMode::LeftOnly;
    run.playFrom(at(5, 30));
    run.press({RIGHT, UP});
    const auto requests = run.newRequests();
    std::vector<size_t> channels, plays;
    for (size_t i = 0; i < requests.size(); ++i) {
        rig_requests::RequestView v{requests[i]};
        if (v.is(IoctlOutput::AudioChannels)) channels.push_back(i);
        if (v.is(Command::PlayAudio)) plays.push_back(i);
    }
    ASSERT_EQ(plays.size(), 1u);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_LT(channels[0], plays[0]);
    EXPECT_GT(channels[1], plays[0]);
    // Silent first, left only again after.
    const auto& silent = requests[channels[0]].blockSent;
    EXPECT_EQ(silent[2], 0);
    EXPECT_EQ(silent[4], 0);
    const auto& back = requests[channels[1]].blockSent;
    EXPECT_NE(back[2], 0);
    EXPECT_EQ(back[4], 0);
    EXPECT_EQ(p.state.channels.channelMode, ChannelMode::LeftOnly);
    const auto cue = rig_requests::decodePlay(requests[plays[0]]);
    EXPECT_EQ(cue.startFrame, at(6, 0));
    EXPECT_EQ(cue.endFrame(), at(6, 0, 30));
    EXPECT_TRUE(rig_requests::matching(requests, Command::Seek).empty());
    // Held there, paused.
    run.rig.runFor(2);
    EXPECT_FALSE(run.rig.drive().playing());
    EXPECT_LE(run.rig.drive().headFrame(), at(6, 0, 31));
    EXPECT_GE(run.rig.drive().headFrame(), at(6, 0));
    EXPECT_TRUE(p.state.transport.paused);
    EXPECT_TRUE(run.rig.lit(Rig::Light::Pause));
    EXPECT_EQ(run.markerMinute(), 6);
    // The F10 cap shows the mode that is back, not the silent one.
    EXPECT_EQ(run.rig.text(INDICATOR_ROW, 62, 64), PLAY_GLYPH + "L" + BACK_GLYPH);
    EXPECT_EQ(run.rig.foreground(INDICATOR_ROW, 63), Colours::litColour);

    run.press({DOWN});
    auto release = run.newPlays();
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].startFrame, at(6, 0));
    EXPECT_TRUE(run.rig.drive().playing());
    EXPECT_FALSE(p.state.transport.paused);
}

// On a disc with data the drive is cued by a seek, wherever the last play
// ended; the release then plays from the minute.
TEST(SlideCue, UpOnAMixedDiscSeeksAndSpaceReleases)
{
    SlideRun run(dataLastDisc());
    // Track 1 alone plays; its play ends at 02:02, before the minute cued.
    PlayPosition& position = run.rig.player.playPosition;
    position.playRange = {{0, 2, 0}, {2, 2, 0}};
    position.playRangeNow();
    run.rig.runFor(1);
    run.press({RIGHT, RIGHT, RIGHT, RIGHT, UP});
    const auto requests = run.newRequests();
    auto seeks = rig_requests::matching(requests, Command::Seek);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(rig_requests::decodePlay(seeks[0]).startFrame, at(4, 0));
    EXPECT_TRUE(rig_requests::playRequests(requests).empty());
    EXPECT_TRUE(rig_requests::matching(requests, IoctlOutput::AudioChannels).empty());
    EXPECT_EQ(run.rig.drive().headFrame(), at(4, 0));
    EXPECT_FALSE(run.rig.drive().playing());
    EXPECT_TRUE(run.rig.player.state.transport.paused);
    EXPECT_TRUE(run.rig.platform.beeps.empty());

    run.press({" "});
    auto plays = run.newPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].startFrame, at(4, 0));
    EXPECT_TRUE(run.rig.drive().playing());
}

// A minute in the closing data track: the play has no audio left and is
// refused; the drive stays stopped and the display keeps the minute.
TEST(SlideCue, MinutePastTheLastAudioTrackIsRefused)
{
    SlideRun run(dataLastDisc());
    run.playFrom(at(7, 30));
    size_t beeps = run.rig.platform.beeps.size();
    run.press({RIGHT, RIGHT, DOWN});
    EXPECT_TRUE(run.newPlays().empty());
    EXPECT_EQ(run.rig.platform.beeps.size(), beeps + 1);
    EXPECT_FALSE(run.rig.drive().playing());
    EXPECT_EQ(run.rig.player.bigDigits.rulerMinute, 9);
    EXPECT_EQ(run.markerMinute(), 9);
}

} // namespace
