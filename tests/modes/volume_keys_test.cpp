// The volume keys: + and - step both outputs through the drive's channel
// control, keep the balance, clamp, and the level stays with the player.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;

namespace {

using Channels = std::array<uint8_t, 8>;

bool playingOn(Rig& rig, size_t drive) { return rig.loopRunning() && rig.drive(drive).playing(); }

// Playing, past the start of the play (which discards keys typed while
// the drive spins up).
bool settledOn(Rig& rig, size_t drive)
{
    if (!rig.runUntil([&] { return playingOn(rig, drive); }, 60)) return false;
    rig.runFor(2);
    return rig.drive(drive).playing();
}

// Types the keys one by one, each acted on before the next.
void press(Rig& rig, const std::string& keys)
{
    for (char k : keys) {
        rig.type(rig.now() + 0.2, std::string(1, k));
        rig.runFor(5);
    }
}

TEST(VolumeKeys, StepBothOutputsKeepingTheBalanceAndClamp)
{
    struct Case {
        const char* talv;
        const char* keys;
        Channels after;  // input and volume of outputs 0-3
        const char* message;
    } cases[] = {
        {"", "-", {0, 181, 1, 181, 2, 255, 3, 255}, "Volume  L 181  R 181"},
        {"", "+", {0, 255, 1, 255, 2, 255, 3, 255}, "Volume  L 255  R 255"},
        {"VL:200 VR:100", "+", {0, 255, 1, 128, 2, 200, 3, 200}, "Volume  L 255  R 128"},
        {"VL:200 VR:100", "+--", {0, 128, 1, 64, 2, 200, 3, 200}, "Volume  L 128  R 64"},
        {"VL:4", "----", {0, 0, 1, 0, 2, 4, 3, 4}, "Volume  L 0  R 0"},
        {"VL:4", "-----+", {0, 2, 1, 2, 2, 4, 3, 4}, "Volume  L 2  R 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.talv) + " " + c.keys);
        Rig rig;
        if (*c.talv) rig.setTalv(c.talv);
        rig.load(demoDrives(1));
        ASSERT_TRUE(settledOn(rig, 0));
        std::string message;
        for (char k : std::string(c.keys)) {
            rig.type(rig.now() + 0.2, std::string(1, k));
            ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 10) == "Volume"; }, 5)) << rig.screenDump();
            message = rig.text(2, 5, 4 + int(std::string(c.message).size()));
            rig.runFor(5);  // the message's hold
        }
        EXPECT_EQ(rig.drive().channelSettings(), c.after);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(rig.text(2, 5, 10), "      ") << "the message is taken away after its hold";
        EXPECT_TRUE(rig.drive().playing()) << "the play goes on";
    }
}

TEST(VolumeKeys, TheLevelStaysAcrossADiscChangeAndADriveSwitch)
{
    Rig rig;
    rig.setTalv("VL:200 VR:100");
    rig.load(demoDrives(2));
    ASSERT_TRUE(settledOn(rig, 0));
    press(rig, "--");
    const Channels quieter = {0, 128, 1, 64, 2, 200, 3, 200};
    ASSERT_EQ(rig.drive(0).channelSettings(), quieter);

    // A new disc: the drive keeps its setting, and the keys go on from
    // the level they left.
    rig.drive(0).openDoorByHand(true);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.discReady(); }, 10));
    rig.drive(0).closeDoorByHand();
    ASSERT_TRUE(rig.runUntil([&] { return rig.discReady(); }, 30));
    ASSERT_TRUE(settledOn(rig, 0));
    EXPECT_EQ(rig.drive(0).channelSettings(), quieter);
    press(rig, "+-");
    EXPECT_EQ(rig.drive(0).channelSettings(), quieter);

    // The next drive is set to the same level.
    rig.type(rig.now() + 0.5, "d");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 41) == "   Drive Number:  "; }, 5));
    rig.type(rig.now() + 0.5, "1");
    ASSERT_TRUE(settledOn(rig, 1));
    EXPECT_EQ(rig.drive(1).channelSettings(), (Channels{0, 128, 1, 64, 2, 128, 3, 128}));
}

TEST(VolumeKeys, ADriveWithoutChannelControlBeepsAndSaysSo)
{
    Rig rig;
    DriveDescription drive;
    drive.drive.disc = demoDisc();
    drive.drive.capabilities &= ~protocol::device_status::CHANNEL_CONTROL;
    SimulationDescription d;
    d.drives.push_back(drive);
    rig.load(d);
    ASSERT_TRUE(settledOn(rig, 0));
    const Channels before = rig.drive().channelSettings();
    const size_t beeps = rig.platform.beeps.size();
    rig.type(rig.now() + 0.2, "+");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 46) == "Audio L/R control unsupported with drv/dvr"; }, 5));
    EXPECT_GT(rig.platform.beeps.size(), beeps);
    EXPECT_EQ(rig.drive().channelSettings(), before);
}

} // namespace
