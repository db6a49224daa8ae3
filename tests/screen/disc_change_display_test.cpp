// What the screen shows once a disc or a drive has changed: nothing of the
// previous disc or drive may stay behind on it.
#include <functional>

#include "rig/discs.h"
#include "rig/rig.h"
#include "screen_fixture.h"

using namespace talv;

namespace {

using namespace screen_test;

// Track 1 runs 4:08 (scale divisor 2480 / 74 = 33), lead-out 12:30.
VirtualDisc longFirstTrack() { return makeDisc({{0, 2, 0}, {4, 10, 37}, {9, 0, 0}}, {12, 30, 0}); }
// Track 1 runs 1:00 (scale divisor 600 / 74 = 8), lead-out 3:00.
VirtualDisc shortFirstTrack() { return makeDisc({{0, 2, 0}, {1, 2, 0}}, {3, 0, 0}); }

bool playingOn(Rig& rig, size_t drive) { return rig.loopRunning() && rig.drive(drive).playing(); }

SimulationDescription drivesWith(std::initializer_list<VirtualDriveConfig> configs)
{
    SimulationDescription d;
    for (const VirtualDriveConfig& c : configs) {
        DriveDescription drive;
        drive.drive = c;
        d.drives.push_back(drive);
    }
    return d;
}

// The column of the track-scale mark on row 4, 0 when none is lit.
int scaleMarkColumn(const Rig& rig)
{
    for (int column = 3; column <= 78; ++column)
        if (rig.foreground(4, column) == Colours::scaleMarkColour) return column;
    return 0;
}

// Eject with E, lay the disc in the open tray (a new one if given) and
// accept it with A.
void ejectAndLoad(Rig& rig, const VirtualDisc* newDisc = nullptr)
{
    rig.type(rig.now() + 0.5, "E");
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().doorOpen(); }, 10));
    if (newDisc) {
        rig.drive().removeDisc();
        rig.drive().insertDisc(*newDisc);
    }
    rig.runFor(3);
    rig.type(rig.now() + 0.5, "A");
}

void switchToDrive1(Rig& rig)
{
    rig.type(rig.now() + 0.5, "D");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 41) == "   Drive Number:  "; }, 5));
    rig.type(rig.now() + 0.5, "1");
}

TEST(DiscChangeDisplay, TrackCellLengthAndScaleAreTheNewDiscs)
{
    // Every new disc starts on track 1 again, the track the old disc was
    // playing when it went.
    struct Case {
        const char* name;
        std::function<void(Rig&)> change;
        size_t drive;
        int firstTrackSeconds, divisor;
    } cases[] = {
        {"# reads the disc anew", [](Rig& rig) { rig.type(rig.now() + 0.5, "#"); }, 0, 248, 33},
        {"eject and reload", [](Rig& rig) { ejectAndLoad(rig); }, 0, 248, 33},
        {"another disc",
         [](Rig& rig) {
             const VirtualDisc other = shortFirstTrack();
             ejectAndLoad(rig, &other);
         },
         0, 60, 8},
        {"another drive", switchToDrive1, 1, 60, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.load(drivesWith({driveWith(longFirstTrack()), driveWith(shortFirstTrack())}));
        ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
        rig.runFor(20);
        ASSERT_EQ(bigClockOf(rig.platform.screen()).substr(0, 2), "01");
        size_t plays = rig.requests(protocol::Command::PlayAudio).size();
        c.change(rig);
        ASSERT_TRUE(rig.runUntil(
            [&] { return rig.requests(protocol::Command::PlayAudio).size() > plays && playingOn(rig, c.drive); }, 60));
        rig.runFor(12);
        ASSERT_EQ(rig.player.bigDigits.shownTrackBcd, 0x01);
        // The track cell shows track 1, not the disc's track count.
        EXPECT_EQ(bigClockOf(rig.platform.screen()).substr(0, 2), "01");
        EXPECT_EQ(rig.player.bigDigits.currentTrackSeconds, c.firstTrackSeconds);
        // The mark stands where the elapsed time of the last update puts it
        // on this disc's scale.
        const int elapsed = rig.player.bigDigits.trackElapsedSeconds;
        EXPECT_EQ(scaleMarkColumn(rig), (elapsed * 10 + 5) / c.divisor + 3) << "elapsed " << elapsed;
    }
}

// The pause symbol on the space-bar cap, row 18, columns 40-41.
bool pauseLit(const Rig& rig) { return rig.foreground(18, 40) == Colours::litColour; }

TEST(DiscChangeDisplay, PauseSymbolGoesWhenThePausedDiscGoes)
{
    // A drive that ejects, and one that leaves its door closed so that the
    // disc is accepted again without the tray ever opening.
    for (EjectFault fault : {EjectFault::None, EjectFault::DoorStaysClosed}) {
        SCOPED_TRACE(int(fault));
        VirtualDriveConfig c = driveWith(longFirstTrack());
        c.faults.eject = fault;
        Rig rig;
        rig.load(oneDrive(c));
        ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
        rig.type(rig.now() + 0.5, " ");
        ASSERT_TRUE(rig.runUntil([&] { return rig.drive().paused(); }, 5));
        rig.runFor(1);
        ASSERT_TRUE(pauseLit(rig));
        rig.type(rig.now() + 0.5, "E");
        ASSERT_TRUE(rig.runUntil([&] { return rig.drive().doorOpen() || rig.player.state.loading.ejectPending; }, 10));
        rig.runFor(5);
        rig.type(rig.now() + 0.5, "A");
        ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
        rig.runFor(2);
        EXPECT_FALSE(rig.player.state.transport.paused);
        EXPECT_FALSE(pauseLit(rig));
        EXPECT_EQ(rig.text(18, 40, 41), std::string(2, char(221)));
    }
}

TEST(DiscChangeDisplay, ChannelIndicatorAgreesWithTheDriveAfterANewDisc)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> change;
    } cases[] = {
        {"eject and reload", [](Rig& rig) { ejectAndLoad(rig); }},
        {"another disc",
         [](Rig& rig) {
             const VirtualDisc other = shortFirstTrack();
             ejectAndLoad(rig, &other);
         }},
        {"# reads the disc anew", [](Rig& rig) { rig.type(rig.now() + 0.5, "#"); }},
    };
    const std::string leftOnly{char(16), 'L', char(17)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.load(oneDrive(driveWith(longFirstTrack())));
        ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
        rig.type(rig.now() + 0.5, "L");
        rig.runFor(2);
        // Left only: output 1 is silent, the cap shows ► and L lit.
        ASSERT_EQ(rig.drive().channelSettings()[3], 0);
        ASSERT_EQ(rig.text(15, 62, 64), leftOnly);
        size_t plays = rig.requests(protocol::Command::PlayAudio).size();
        c.change(rig);
        ASSERT_TRUE(rig.runUntil(
            [&] { return rig.requests(protocol::Command::PlayAudio).size() > plays && playingOn(rig, 0); }, 60));
        rig.runFor(3);
        EXPECT_EQ(rig.drive().channelSettings()[3], 0) << "the drive still plays left only";
        EXPECT_EQ(rig.text(15, 62, 64), leftOnly);
        EXPECT_EQ(rig.foreground(15, 63), Colours::litColour);
        EXPECT_EQ(rig.foreground(15, 64), Colours::backColour);
    }
}

// A drive whose identification byte names a model.
VirtualDriveConfig namedDrive(uint8_t identification)
{
    VirtualDriveConfig c = driveWith(longFirstTrack());
    c.driveBytes = std::string(51, 'x') + char(identification);
    c.driveByteCount = 52;
    return c;
}

TEST(DiscChangeDisplay, ShorterModelNameLeavesNothingOfTheLongerOne)
{
    // CDR1700SA on drive 0, CDR3500 on drive 1.
    Rig rig;
    rig.load(drivesWith({namedDrive(0x62), namedDrive(0x40)}));
    // The drive list stands until a disc is read; the names are looked at
    // while it does.
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(7, 64, 75) == "D: CDR1700SA"; }, 60));
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 0); }, 60));
    switchToDrive1(rig);
    ASSERT_EQ(rig.text(7, 64, 75), "D: CDR1700SA");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(7, 64, 75) == "E: CDR3500  "; }, 60));
    for (int column = 74; column <= 75; ++column) EXPECT_EQ(rig.background(7, column), Colours::backColour);
    ASSERT_TRUE(rig.runUntil([&] { return playingOn(rig, 1); }, 60));
    // Back on drive 0 the long name is whole again.
    rig.runFor(5);
    rig.type(rig.now() + 0.5, "D");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 41) == "   Drive Number:  "; }, 5));
    rig.type(rig.now() + 0.5, "0");
    EXPECT_TRUE(rig.runUntil([&] { return rig.text(7, 64, 75) == "D: CDR1700SA"; }, 60));
}

} // namespace
