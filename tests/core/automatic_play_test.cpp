// The play the loop starts by itself: in the addressing the drive knows,
// never in place of a key the user typed, and not again and again when the
// drive refuses it.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::Command;

namespace {

bool playing(Rig& rig) { return rig.loopRunning() && rig.drive().playing(); }

VirtualDriveConfig refusingPlays()
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.failures.push_back({protocol::code(Command::PlayAudio), std::nullopt, 1000000,
                                 protocol::DriverError::GeneralFailure});
    return c;
}

TEST(AutomaticPlay, DriveWithoutRedBookIsPlayedInHsgSectors)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.capabilities &= ~protocol::device_status::RED_BOOK;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    EXPECT_EQ(rig.player.mscdex.addressingMode, protocol::AddressingMode::Hsg);
    auto plays = rig.playRequests();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].mode, protocol::AddressingMode::Hsg);
    EXPECT_EQ(plays[0].startFrame, talv::msfFrames(0, 2, 0));
    // Q and Esc are answered as on any other drive.
    rig.type(rig.now() + 1, "Q");
    EXPECT_TRUE(rig.runToEnd(5));
}

TEST(AutomaticPlay, NeverTakesThePlaceOfATypedKey)
{
    // The case the random-key test found: an eject the drive cannot do
    // leaves the tray line blinking; a skip plays the disc still in the
    // drive, so the player counts it as not stopped and the automatic play
    // comes round on every pass. Esc typed then must still end the program.
    VirtualDriveConfig c = driveWith(makeDisc({{0, 2, 0}, {0, 20, 0}}, {0, 40, 0}));
    c.faults.eject = EjectFault::Fails;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    rig.type(rig.now() + 0.5, "E");
    ASSERT_TRUE(rig.runUntil([&] { return rig.player.state.loading.ejectPending; }, 10));
    rig.runFor(6);
    // The disc wait between the blinks takes only its own keys; one of the
    // two skips comes while the loop reads.
    rig.type(rig.now() + 0.5, ">");
    rig.type(rig.now() + 1.7, ">");
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().playing(); }, 10));
    ASSERT_TRUE(rig.runUntil([&] { return !rig.drive().playing(); }, 60));
    rig.runFor(5);
    ASSERT_TRUE(rig.player.state.loading.ejectPending);
    ASSERT_FALSE(rig.player.state.transport.stopped);
    for (double at : {0.5, 1.3, 2.9}) rig.key(rig.now() + at, "\x1b");
    EXPECT_TRUE(rig.runToEnd(20));
}

TEST(AutomaticPlay, KeyTypedWhileANewDiscSpinsUpIsAnswered)
{
    // Q typed while the tray closes is read by the disc wait, which leaves
    // it to the loop; the disc is read and would be played by itself just
    // as the key comes up.
    Rig rig;
    rig.load(demoSimulation());
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    rig.type(rig.now() + 0.5, "E");
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().doorOpen(); }, 10));
    rig.runFor(3);
    rig.type(rig.now() + 0.5, "A");
    rig.type(rig.now() + 2.0, "Q");
    EXPECT_TRUE(rig.runToEnd(15));
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 1u);
}

TEST(AutomaticPlay, RefusedPlayIsNotSentAgainOnEveryPass)
{
    Rig rig;
    rig.load(oneDrive(refusingPlays()));
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60));
    rig.runFor(60);
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 1u);
    EXPECT_FALSE(rig.drive().playing());
    EXPECT_FALSE(rig.ended());
    // A play the user asks for is still sent.
    rig.type(rig.now() + 0.5, "P");
    rig.runFor(5);
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 2u);
    rig.runFor(30);
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 2u);
}

TEST(AutomaticPlay, DiscWhoseTrackInfoFailsIsNotPlayedOnEveryPass)
{
    // Such a disc is given back as unreadable; whatever follows, the drive
    // is not asked for a play again and again, and Esc still ends the
    // program (the disc wait that follows the eject ignores Q).
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.failures.push_back({protocol::code(Command::IoctlInput), protocol::code(protocol::IoctlInput::AudioTrackInfo),
                                 1000000, protocol::DriverError::GeneralFailure});
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning(); }, 60));
    rig.runFor(60);
    EXPECT_LE(rig.requests(Command::PlayAudio).size(), 1u);
    rig.key(rig.now() + 0.5, "\x1b");
    EXPECT_TRUE(rig.runToEnd(20));
}

TEST(AutomaticPlay, RefusalsShownOnTheErrorLineLeaveTheKeysAlone)
{
    // With the error line on, each refusal holds the line for four seconds;
    // keys typed then must still be answered.
    struct Case {
        const char* name;
        KeyCommand key;
    };
    for (const Case& c : {Case{"Esc", "\x1b"}, Case{"Q", "Q"}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.setTalv("B:bug");
        rig.load(oneDrive(refusingPlays()));
        ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60));
        rig.runFor(10);
        for (double at : {0.7, 2.1, 4.4, 6.0}) rig.key(rig.now() + at, c.key);
        EXPECT_TRUE(rig.runToEnd(30));
    }
}

TEST(AutomaticPlay, PlaysAgainByItselfOnceTheDiscIsReadAnew)
{
    // The play was refused while the drive was not ready; the next disc
    // (here the same one put back) is played by itself.
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.failures.push_back({protocol::code(Command::PlayAudio), std::nullopt, 1,
                                 protocol::DriverError::NotReady});
    c.events.push_back({40, DriveEventAction::ForceOpenDoor, {}});
    c.events.push_back({45, DriveEventAction::CloseDoor, {}});
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 30));
    rig.runUntil(38);
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 1u);
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().playing(); }, 60));
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 2u);
}

} // namespace
