#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

bool playing(Rig& rig) { return rig.loopRunning() && rig.drive().playing(); }

TEST(DiscPoll, NewDiscSetsTheDiscWideValues)
{
    // Lead-out at 80:12: the ruler holds at minute 79.
    VirtualDisc disc = makeDisc({{0, 2, 0}, {30, 0, 0}, {60, 0, 0}}, {80, 12, 40});
    Rig rig;
    rig.load(oneDrive(driveWith(disc)));
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    // The disc's length in the totals, and the first play over the whole
    // disc up to its last frame held back from the lead-out.
    EXPECT_EQ(rig.text(8, 46, 47) + rig.text(9, 46, 47), "8012");
    ASSERT_EQ(rig.playRequests().size(), 1u);
    EXPECT_EQ(rig.playRequests()[0].startFrame, talv::msfFrames(0, 2, 0));
    EXPECT_EQ(rig.playRequests()[0].endFrame(), uint32_t((80 * 60 + 12) * 75 + 40 - 1 - 33));
    // What a new disc starts the modes from.
    Player& p = rig.player;
    EXPECT_EQ(p.playPosition.discRange.end, (MsfTime{80, 12, 40}));
    EXPECT_EQ(p.playPosition.sectionMarks.start, p.playPosition.discRange.start);
    EXPECT_EQ(p.playPosition.sectionMarks.end, p.playPosition.discRange.end);
    EXPECT_EQ(p.playPosition.trackRangeFirst(), 1);
    EXPECT_EQ(p.playPosition.trackRangeLast(), 3);
    EXPECT_EQ(p.state.repeat.repeatBeginTrack, 1);
    EXPECT_EQ(p.state.repeat.repeatFinishTrack, 3);
    EXPECT_EQ(p.state.queue.queueLength, 1);
    // Every minute of the ruler up to 79 is lit, none past column 80; the
    // marker stands on minute 0 in green.
    EXPECT_EQ(rig.text(3, 2, 80), std::string(79, char(254)));
    for (int column = 2; column <= 80; ++column) EXPECT_EQ(rig.foreground(3, column), Colours::textColour) << column;
    EXPECT_EQ(rig.foreground(3, 1), Colours::greenColour);
}

TEST(DiscPoll, DiscIsReadWithBlinkingZerosThenShowsItsTotals)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.spinUpSeconds = 0;
    Rig rig;
    rig.load(oneDrive(c));
    // Look at the clock while the drive answers the table-of-contents query.
    bool blinked = false;
    std::string digits;
    rig.platform.redirector().setTracer([&](const TraceRecord& r) {
        if (rig_requests::RequestView{r}.is(IoctlInput::AudioDiskInfo)) {
            blinked = rig.blinking(8, 6) && rig.foreground(8, 6) == 7 && rig.blinking(8, 40);
            digits = rig.text(7, 6, 43);
        }
    });
    ASSERT_TRUE(rig.runUntil([&] { return rig.discReady(); }, 60));
    EXPECT_TRUE(blinked);
    // Four pairs of zeros: ┌─┐ glyphs at the tens and units of each cell.
    EXPECT_EQ(digits.substr(0, 7), "\xDA\xC4\xBF \xDA\xC4\xBF");
    rig.runFor(1);
    EXPECT_EQ(rig.text(7, 46, 47), "12");
    EXPECT_EQ(rig.text(8, 46, 47), "51");
    EXPECT_EQ(rig.text(9, 46, 47), "18");
    EXPECT_FALSE(rig.blinking(8, 6));
}

TEST(DiscPoll, MediaChangeDuringPlayIsNoticedByTheStopCheckOnly)
{
    // A disc swapped behind a closed door is found when the media check
    // runs (after the queue menu or the drive prompt); the main loop alone
    // does not ask while the drive plays.
    Rig rig;
    rig.load(demoSimulation());
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    size_t checks = rig.requests(IoctlInput::MediaChanged).size();
    rig.runFor(20);
    EXPECT_EQ(rig.requests(IoctlInput::MediaChanged).size(), checks);
}

TEST(DiscPoll, HashKeyResetsTheDriveAndReadsTheDiscAgain)
{
    Rig rig;
    rig.load(demoSimulation());
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    size_t infos = rig.requests(IoctlInput::AudioDiskInfo).size();
    rig.type(rig.now() + 0.5, "#");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 18) == "Wait Reset End"; }, 5));
    double shown = rig.now();
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 18) != "Wait Reset End"; }, 10));
    EXPECT_NEAR(rig.now() - shown, 4, 0.1);
    EXPECT_EQ(rig.requests(IoctlOutput::ResetDrive).size(), 1u);
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(IoctlInput::AudioDiskInfo).size() > infos; }, 10));
    EXPECT_TRUE(rig.runUntil([&] { return playing(rig); }, 20));
}

TEST(DiscPoll, TrackDotsShowTrackStartsAndColours)
{
    // Tracks 3 and 4 start in minutes 10 and 11: no room for "3".
    VirtualDisc disc = makeDisc({{0, 2, 0, 0x01}, {5, 0, 0, 0x41}, {10, 0, 0, 0x11}, {11, 0, 0}, {20, 0, 0}},
                                {30, 0, 0});
    Rig rig;
    rig.load(oneDrive(driveWith(disc)));
    // A disc with data tracks gets its dots when it is read.
    ASSERT_TRUE(rig.runUntil([&] { return rig.discReady() && rig.text(2, 1, 1) == "."; }, 60));
    EXPECT_EQ(rig.foreground(2, 1), 8);   // control 0: dim
    EXPECT_EQ(rig.foreground(2, 6), 4);   // data: red
    EXPECT_EQ(rig.foreground(2, 11), 1);  // pre-emphasis: blue
    rig.runUntil([&] { return rig.loopRunning(); }, 10);
    rig.type(rig.now() + 0.5, "~");
    rig.runFor(1.5);
    EXPECT_EQ(rig.text(2, 1, 2), ".1");
    EXPECT_EQ(rig.text(2, 6, 7), ".2");
    EXPECT_EQ(rig.text(2, 11, 13), "..4");  // track 3: the next starts a minute later
    EXPECT_EQ(rig.text(2, 21, 22), ".5");
}

TEST(DiscPoll, StartedInTheFirstMinuteDoesNotRestart)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.playing = StartPlay{};
    c.playing->from = talv::msfFrames(0, 2, 0);
    c.faults.tocErrorWhilePlaying = protocol::DriverError::NotReady;
    Rig rig;
    rig.load(oneDrive(c));
    // The read stopped the drive; as it was still in minute 0 no restart
    // came from the capture, and the player starts the disc from its start.
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(Command::PlayAudio).size() == 1; }, 60));
    const rig_requests::PlayRequest play = rig.playRequests()[0];
    EXPECT_EQ(play.mode, protocol::AddressingMode::RedBook);
    EXPECT_EQ(play.startFrame, talv::msfFrames(0, 2, 0));
}

} // namespace
