// Reading a disc that the drive is slow to give or refuses.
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
            EXPECT_EQ(rig.player.tableOfContents.lastAudioTrack, 12);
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
