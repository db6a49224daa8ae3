#include <gtest/gtest.h>

#include <set>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

bool playing(Rig& rig) { return rig.loopRunning() && rig.drive().playing(); }

// The drive picture of drive 0: the tray line on row 18 from column 5.
std::string trayLine(const Rig& rig) { return rig.text(18, 5, 25); }
const std::string TRAY_IN(21, char(205));

TEST(DiscLoading, DoorOpenedByHandShowsInsertDiscAndClosingPlaysAgain)
{
    Rig rig;
    rig.load(demoSimulation());
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    rig.runFor(10);
    rig.drive().openDoorByHand(true);
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 5));
    EXPECT_FALSE(rig.discReady());
    EXPECT_EQ(rig.platform.functionKeyString(1), 'A');
    // The disc's data is gone: a dim ruler, no totals, an empty scale.
    EXPECT_EQ(rig.text(3), std::string(80, char(254)));
    EXPECT_EQ(rig.foreground(3, 40), 8);
    EXPECT_EQ(rig.text(7, 46, 47), "  ");
    EXPECT_EQ(rig.text(4, 3, 78), std::string(76, char(196)));
    EXPECT_EQ(rig.foreground(15, 6), 12);  // the eject symbol lit
    size_t plays = rig.requests(Command::PlayAudio).size();
    rig.drive().closeDoorByHand();
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(Command::PlayAudio).size() > plays; }, 30));
    EXPECT_TRUE(rig.discReady());
    EXPECT_TRUE(rig.drive().locked());
    EXPECT_EQ(rig.platform.functionKeyString(1), 'E');
    EXPECT_EQ(trayLine(rig), TRAY_IN);
}

TEST(DiscLoading, F1EjectsAndF1AgainLoads)
{
    Rig rig;
    rig.load(demoSimulation());
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    rig.functionKey(rig.now() + 0.5, 1);
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().doorOpen(); }, 5));
    EXPECT_FALSE(rig.drive().locked());
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 5));
    // The tray line is gone: the row is black where the grey tray was.
    EXPECT_EQ(rig.text(18, 5, 8), "    ");
    EXPECT_EQ(rig.background(18, 5), 0);
    rig.functionKey(rig.now() + 0.5, 1);
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 30));
    EXPECT_FALSE(rig.drive().doorOpen());
    EXPECT_EQ(rig.requests(IoctlOutput::CloseTray).size(), 1u);
}

TEST(DiscLoading, FailingEjectAsksForAManualEjectAndBlinksTheTray)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.eject = EjectFault::Fails;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    rig.type(rig.now() + 0.5, "e");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 26) == "Manual eject needed..."; }, 5));
    // The door is still closed, so the user is asked to take the disc out.
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 15) == "Remove disc"; }, 10));
    EXPECT_TRUE(rig.waitsForDiscRemoval());
    EXPECT_TRUE(rig.holdsStopped());
    // The tray line turns light red and back, second by second.
    std::set<int> colours;
    double until = rig.now() + 6;
    rig.runUntil([&] {
        colours.insert(rig.foreground(18, 5));
        return rig.now() > until;
    }, 10);
    EXPECT_TRUE(colours.count(12));
    EXPECT_TRUE(colours.count(0));
    EXPECT_FALSE(rig.drive().playing());
    // A ends the waiting and lets the disc be read again.
    rig.type(rig.now() + 0.5, "A");
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 20));
    EXPECT_FALSE(rig.waitsForDiscRemoval());
}

TEST(DiscLoading, DoorReportedClosedAfterEjectAsksToRemoveTheDisc)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.eject = EjectFault::DoorStaysClosed;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    rig.type(rig.now() + 0.5, "E");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 15) == "Remove disc"; }, 5));
    EXPECT_TRUE(rig.waitsForDiscRemoval());
    // The message stays after the three-second wait, until the line is blanked.
    rig.runFor(5);
    EXPECT_EQ(rig.text(2, 5, 15), "Remove disc");
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 1u);
}

TEST(DiscLoading, UnreadableDiscIsCheckedThreeTimesThenEjected)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.failures.push_back({3, 10, 3, protocol::DriverError::GeneralFailure});
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 15) == " Check Disc"; }, 30));
    EXPECT_EQ(rig.requests(IoctlInput::AudioDiskInfo).size(), 3u);
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().doorOpen(); }, 10));
    EXPECT_EQ(rig.requests(IoctlOutput::Eject).size(), 1u);
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 5));
    EXPECT_FALSE(rig.discReady());
}

TEST(DiscLoading, TrayThatCannotCloseAsksForManualLoading)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.doorOpen = true;
    c.faults.trayCannotClose = true;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 30));
    rig.functionKey(rig.now() + 0.5, 1);
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 33) == "Manual Disc Loading Required "; }, 5));
    EXPECT_EQ(rig.text(2, 34, 36), " 2 ");
    EXPECT_TRUE(rig.drive().doorOpen());
    // Closing it by hand gets the disc read.
    rig.drive().closeDoorByHand();
    EXPECT_TRUE(rig.runUntil([&] { return playing(rig); }, 30));
}

TEST(DiscLoading, AWhilePlayingOnlyLocks)
{
    Rig rig;
    rig.load(demoSimulation());
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    rig.type(rig.now() + 0.5, "U");
    rig.runFor(1);
    EXPECT_FALSE(rig.drive().locked());
    EXPECT_EQ(rig.attribute(15, 6), 0x70);
    rig.type(rig.now() + 0.5, "a");
    rig.runFor(1);
    EXPECT_TRUE(rig.drive().locked());
    EXPECT_EQ(rig.attribute(15, 6), 0x74);
    EXPECT_TRUE(rig.drive().playing());
    EXPECT_EQ(rig.requests(IoctlOutput::CloseTray).size(), 0u);
}

TEST(DiscLoading, ProgramStartedDuringPlayPlaysOnFromThere)
{
    // The drive refuses the table of contents while it plays, so the read
    // has to stop it; play then goes on from where it was.
    VirtualDriveConfig c = driveWith(demoDisc());
    c.playing = StartPlay{};
    c.playing->from = talv::msfFrames(12, 34, 0);
    c.faults.tocErrorWhilePlaying = protocol::DriverError::NotReady;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(Command::PlayAudio).size() == 1; }, 60));
    // The position the drive had reached when the disc was read.
    const rig_requests::PlayRequest play = rig.playRequests()[0];
    EXPECT_EQ(play.mode, protocol::AddressingMode::RedBook);
    EXPECT_GE(play.startFrame, talv::msfFrames(12, 34, 0));
    EXPECT_LE(play.startFrame, talv::msfFrames(12, 45, 74));
    EXPECT_EQ(rig.requests(IoctlInput::AudioDiskInfo).size(), 3u);
    EXPECT_EQ(rig.requests(Command::StopAudio).size() >= 1, true);
    rig.runFor(5);
    EXPECT_TRUE(rig.drive().playing());
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 1u);
}

TEST(DiscLoading, DriveThatAnswersWhilePlayingGoesOn)
{
    VirtualDriveConfig kind = driveWith(demoDisc());
    kind.playing = StartPlay{};
    kind.playing->from = talv::msfFrames(12, 34, 0);
    Rig other;
    other.load(oneDrive(kind));
    other.runUntil([&] { return other.loopRunning(); }, 60);
    other.runFor(5);
    EXPECT_TRUE(other.drive().playing());
    EXPECT_EQ(other.requests(Command::PlayAudio).size(), 0u);
    EXPECT_GT(other.drive().headFrame(), talv::msfFrames(12, 34, 0));
}

} // namespace
