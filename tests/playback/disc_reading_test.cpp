// Reading a disc that the drive is slow to give or refuses: a disc still
// spinning up, and a table of contents whose track entries fail.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::DriverError;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

bool playing(Rig& rig) { return rig.loopRunning() && rig.drive().playing(); }
bool checkDiscShown(const Rig& rig) { return rig.text(2, 5, 15) == " Check Disc"; }

// The disc-info requests the drive answered, and the first of them.
std::vector<TraceRecord> answeredDiscInfos(const Rig& rig)
{
    std::vector<TraceRecord> answered;
    for (const TraceRecord& r : rig.requests(IoctlInput::AudioDiskInfo))
        if (!protocol::requestFailed(rig_requests::RequestView{r}.statusReturned())) answered.push_back(r);
    return answered;
}

// A tray pushed in by hand on a disc that needs spinUp seconds before it
// answers: a disc that comes up within the time a drive may take is read
// and played; one that never does is given back.
TEST(DiscSpinUp, ADiscStillSpinningUpIsWaitedForThenRead)
{
    struct Case {
        double spinUp;
        bool read;
    } cases[] = {{3, true}, {12, true}, {25, true}, {300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spinUp);
        VirtualDriveConfig config = driveWith(demoDisc());
        config.doorOpen = true;
        config.spinUpSeconds = c.spinUp;
        Rig rig;
        rig.load(oneDrive(config));
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 30));
        rig.runFor(2);
        const double closed = rig.now();
        rig.drive().closeDoorByHand();
        bool checkDisc = false;
        rig.runUntil([&] {
            checkDisc = checkDisc || checkDiscShown(rig);
            return playing(rig) || rig.drive().doorOpen();
        }, 120);
        if (c.read) {
            EXPECT_TRUE(playing(rig));
            EXPECT_FALSE(checkDisc);
            EXPECT_TRUE(rig.requests(IoctlOutput::Eject).empty());
            ASSERT_EQ(answeredDiscInfos(rig).size(), 1u);
            EXPECT_GE(answeredDiscInfos(rig)[0].timeOfDay - (12 * 3600.0 + closed), c.spinUp);
            // Asked about once a second while the drive is not ready, not back to back.
            EXPECT_LE(rig.requests(IoctlInput::AudioDiskInfo).size(), size_t(c.spinUp) + 3);
        } else {
            EXPECT_TRUE(checkDisc);
            EXPECT_EQ(rig.requests(IoctlOutput::Eject).size(), 1u);
            // The wait is bounded: a drive gets half a minute at most.
            EXPECT_GE(rig.now() - closed, 30);
            EXPECT_LE(rig.now() - closed, 45);
            EXPECT_FALSE(rig.discReady());
        }
    }
}

TEST(DiscSpinUp, EscEndsTheProgramWhileTheDiscSpinsUp)
{
    VirtualDriveConfig config = driveWith(demoDisc());
    config.doorOpen = true;
    config.spinUpSeconds = 60;
    Rig rig;
    rig.load(oneDrive(config));
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 30));
    rig.drive().closeDoorByHand();
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(IoctlInput::AudioDiskInfo).size() >= 3; }, 10));
    rig.drive().setLocked(true);
    rig.type(rig.now() + 0.5, "\x1b");
    // The closing screen stands ten seconds, then the program ends.
    EXPECT_FALSE(rig.runFor(15));
    EXPECT_TRUE(rig.ended());
    EXPECT_EQ(rig.exitStatus(), 0);
    EXPECT_FALSE(rig.drive().locked());
    // It ended from the wait itself: the disc was neither refused nor ejected.
    EXPECT_TRUE(rig.requests(IoctlOutput::Eject).empty());
    EXPECT_FALSE(rig.drive().doorOpen());
}

// A drive that refuses its track entries: once is a hiccup and the disc is
// read again; a disc whose entries never come is an unreadable disc.
TEST(TrackInfoRefused, IsAskedThreeTimesThenTheDiscIsGivenBack)
{
    struct Case {
        int failures;
        bool read;
    } cases[] = {{1, true}, {2, true}, {1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        VirtualDriveConfig config = driveWith(demoDisc());
        config.faults.failures.push_back(
            {code(Command::IoctlInput), code(IoctlInput::AudioTrackInfo), c.failures, DriverError::GeneralFailure});
        Rig rig;
        rig.load(oneDrive(config));
        bool checkDisc = false;
        rig.runUntil([&] {
            checkDisc = checkDisc || checkDiscShown(rig);
            return playing(rig) || rig.drive().doorOpen();
        }, 60);
        if (c.read) {
            EXPECT_TRUE(playing(rig));
            EXPECT_FALSE(checkDisc);
            ASSERT_EQ(rig.playRequests().size(), 1u);
            EXPECT_EQ(rig.playRequests()[0].startFrame, talv::msfFrames(0, 2, 0));
            EXPECT_EQ(rig.player.state.disc.lastAudioTrack, 12);
            continue;
        }
        EXPECT_TRUE(checkDisc);
        EXPECT_EQ(rig.requests(IoctlInput::AudioTrackInfo).size(), 3u);
        EXPECT_EQ(rig.requests(IoctlOutput::Eject).size(), 1u);
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 10));
        EXPECT_FALSE(rig.discReady());
        // Nothing was played from a table that was never read.
        rig.runFor(10);
        EXPECT_TRUE(rig.requests(Command::PlayAudio).empty());
        EXPECT_EQ(rig.text(7, 46, 47), "  ");
    }
}

} // namespace
