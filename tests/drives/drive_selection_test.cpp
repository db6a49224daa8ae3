/*
 * Drives simulated players through keystrokes and checks the outcome on the screen, in the drive's
 * state and in the requests sent. The first group switches drives by hand and lets a disc run out
 * under the end-of-disc options; the second steps the channel routing. Each test first waits until
 * the drive plays, because keys are scheduled relative to the simulated clock and counts of
 * requests or beeps are compared from that point. The waits carry a limit in simulated seconds, so
 * a state that is not reached fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

// Needs both halves: a drive can be turning before the main loop runs, and keys typed then would
// not reach the loop.
bool playingOn(Rig& rig, size_t drive) { return rig.loopRunning() && rig.drive(drive).playing(); }

TEST(DriveSelection, DAndADigitSwitchToThatDrive)
{
    Rig rig;
    rig.load(demoDrives(2));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    rig.type(rig.now() + 0.5, "d");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 41) == "   Drive Number:  "; }, 5));
    rig.type(rig.now() + 0.5, "1");
    // The drive list names the new drive until its disc is read.
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(7, 64, 65) == "E:"; }, 60));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 1); }, 60));
    EXPECT_EQ(rig.currentDrive(), 1);
    EXPECT_EQ(rig.driveState(0), DriveState::Available);
    EXPECT_EQ(rig.driveState(1), DriveState::InUse);
    // The second drive's picture stands on the right.
    EXPECT_EQ(rig.text(17, 55, 77), std::string(23, char(223)));
    // Its channels start from the configured setting.
    EXPECT_EQ(rig.drive(1).channelSettings()[1], 255);
}

TEST(DriveSelection, DigitBeyondTheDrivesBeepsAndAsksAgain)
{
    Rig rig;
    rig.load(demoDrives(2));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    // Counted before the keys, so that only beeps from this exchange matter. With two drives the
    // digits 0 and 1 are valid and 5 is not.
    size_t beeps = rig.platform.beeps.size();
    rig.type(rig.now() + 0.5, "D");
    rig.type(rig.now() + 1.0, "5");
    rig.runFor(3);
    EXPECT_GT(rig.platform.beeps.size(), beeps);
    EXPECT_EQ(rig.text(12, 24, 41), "   Drive Number:  ");
    // Esc leaves the prompt; nothing changes.
    rig.key(rig.now() + 0.5, "\x1b");
    rig.runFor(3);
    EXPECT_EQ(rig.currentDrive(), 0);
    EXPECT_TRUE(rig.drive(0).playing());
    EXPECT_FALSE(rig.ended());
}

// The same O and Y set a different option depending on the number of drives: stopAtEnd with one,
// continuousTwoDrive with two.
TEST(DriveSelection, OptionsWithOneDriveAskOnlyStopAtEnd)
{
    Rig rig;
    rig.load(demoDrives(1));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    rig.type(rig.now() + 0.5, "O");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 42) == "Stop at End? (Y/N) "; }, 5));
    rig.type(rig.now() + 0.5, "y");
    rig.runFor(1);
    EXPECT_TRUE(rig.player.state.drives.stopAtEnd);
    EXPECT_FALSE(rig.player.state.drives.continuousTwoDrive);
}

TEST(DriveSelection, StopAtEndHoldsAfterTheLastTrack)
{
    // Two tracks from 00:02 to the lead-out at 00:40 make 38 seconds of play, so the end falls
    // within the 60-second wait below.
    VirtualDisc shortDisc = makeDisc({{0, 2, 0}, {0, 20, 0}}, {0, 40, 0});
    Rig rig;
    rig.load(oneDrive(driveWith(shortDisc)));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    rig.type(rig.now() + 0.5, "O");
    rig.type(rig.now() + 1.0, "Y");
    ASSERT_TRUE(rig.runUntil([&] { return rig.lit(Rig::Light::Stop); }, 60));
    EXPECT_TRUE(rig.holdsStopped());
    rig.runFor(30);
    EXPECT_FALSE(rig.drive().playing());
    // The one request is the play at start-up; a disc begun again during the 30 seconds of waiting
    // would make it two.
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 1u);
    EXPECT_EQ(rig.foreground(15, 12), 12);
}

TEST(DriveSelection, ContinuousPlayGoesOnWithTheNextDrive)
{
    VirtualDisc shortDisc = makeDisc({{0, 2, 0}, {0, 20, 0}}, {0, 40, 0});
    SimulationDescription d;
    for (int i = 0; i < 2; ++i) {
        DriveDescription drive;
        drive.drive.disc = shortDisc;
        d.drives.push_back(drive);
    }
    Rig rig;
    rig.load(d);
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    rig.type(rig.now() + 0.5, "O");
    rig.type(rig.now() + 1.0, "Y");
    ASSERT_TRUE(rig.runUntil([&] { return rig.player.state.drives.continuousTwoDrive; }, 5));
    // Drive 1 has to be seen playing first; otherwise the next wait could be met by the play drive
    // 0 started with. That next wait then shows the turn from the last drive back to the first.
    ASSERT_TRUE(rig.runUntil([&] { return rig.currentDrive() == 1 && rig.drive(1).playing(); }, 120));
    ASSERT_TRUE(rig.runUntil([&] { return rig.currentDrive() == 0 && rig.drive(0).playing(); }, 120));
}

TEST(Channels, LStepsThroughTheModesOfAnUnnamedDrive)
{
    Rig rig;
    // Unequal volumes tell the outputs apart: a volume stays with its output while the input
    // feeding it changes.
    rig.setTalv("VL:200 VR:100 VS:");
    rig.load(demoDrives(1));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    EXPECT_EQ(rig.text(15, 62, 64), " S ");
    EXPECT_EQ(rig.foreground(15, 63), 12);  // no restart on change: alert colour
    // One row for each press of L, in order, since each press goes on from the mode before: 0 to
    // 1, 4, 2, 5, 6 and back to 0. In mode 4, {0, 200, 0, 100} feeds input 0 to both outputs, at
    // 200 and 100. The mode number only labels a failure.
    struct Step {
        int mode;
        std::array<uint8_t, 4> outputs01;  // input, volume of outputs 0 and 1
        const char* shown;
    } steps[] = {
        {1, {0, 200, 1, 0}, "\x10L\x11"}, {4, {0, 200, 0, 100}, "\x10L\x11"}, {2, {0, 0, 1, 100}, "\x10R\x11"},
        {5, {1, 200, 1, 100}, "\x10R\x11"}, {6, {1, 200, 0, 100}, "R L"}, {0, {0, 200, 1, 100}, " S "},
    };
    for (const Step& s : steps) {
        rig.type(rig.now() + 0.5, "L");
        rig.runFor(1);
        // Each mode sends its own routing and shows its own letters.
        const auto& kept = rig.drive().channelSettings();
        EXPECT_EQ((std::array<uint8_t, 4>{kept[0], kept[1], kept[2], kept[3]}), s.outputs01) << s.mode;
        // The settings are pairs of input and volume, so index 5 is the volume of output 2.
        EXPECT_EQ(kept[5], 200);  // outputs 2 and 3 keep their defaults
        EXPECT_EQ(rig.text(15, 62, 64), s.shown) << s.mode;
    }
    // With VS: the change does not restart play.
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 1u);
    EXPECT_EQ(rig.platform.functionKeyString(10), 'L');
}

TEST(Channels, ChangeRestartsPlayWhenAsked)
{
    Rig rig;
    rig.load(demoDrives(1));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    rig.runFor(30);
    // Read before the key goes in half a second later. The tolerance of 75 frames is one second,
    // which covers that delay, while a restart from the beginning would be about 30 seconds or
    // 2250 frames off.
    uint32_t head = rig.drive().headFrame();
    rig.type(rig.now() + 0.5, "l");
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(Command::PlayAudio).size() == 2; }, 5));
    EXPECT_NEAR(double(rig.playRequests()[1].startFrame), double(head), 75);
    // K switches the restart off, and the indicator says so.
    rig.type(rig.now() + 0.5, "K");
    rig.runFor(1);
    EXPECT_EQ(rig.player.state.settings.channelRestartOff, 1);
}

TEST(Channels, DriveWithoutChannelControlWarnsAndF10Repeats)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    // Clears this one capability bit and leaves the drive's others as they were.
    c.capabilities &= ~protocol::device_status::CHANNEL_CONTROL;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    EXPECT_EQ(rig.platform.functionKeyString(10), 'R');
    EXPECT_EQ(rig.text(15, 62, 64), "\x10\xB3\x11");
    // Taken once play runs, so requests made during start-up do not count against the key.
    size_t channelRequests = rig.requests(IoctlOutput::AudioChannels).size();
    rig.type(rig.now() + 0.5, "L");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 46) == "Audio L/R control unsupported with drv/dvr"; }, 5));
    // The mode stays stereo: nothing is sent and the indicator stays.
    rig.runFor(1);
    EXPECT_EQ(rig.requests(IoctlOutput::AudioChannels).size(), channelRequests);
    EXPECT_EQ(rig.text(15, 62, 64), "\x10\xB3\x11");
}

} // namespace
