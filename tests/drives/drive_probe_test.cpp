// The probe of a drive judges the requests it has just made, and a D typed
// at its power-on prompt always leads to the drive-number prompt.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

const char* const POWER_PROMPT = "Power ON Drive & Press Key";
const char* const DRIVE_PROMPT = "   Drive Number:  ";

bool powerPromptShown(const Rig& rig) { return rig.text(2, 5, 30) == POWER_PROMPT; }
bool drivePromptShown(const Rig& rig) { return rig.text(12, 24, 41) == DRIVE_PROMPT; }
bool insertDiscShown(const Rig& rig, int column) { return rig.text(18, column, column + 11) == "INSERT  DISC"; }

RequestFailure failing(IoctlInput block, int times)
{
    return {protocol::code(Command::IoctlInput), protocol::code(block), times, protocol::DriverError::NotReady};
}

// Drive D: with the demo disc and a second drive E: as given.
SimulationDescription withSecondDrive(VirtualDriveConfig second)
{
    SimulationDescription d = oneDrive(driveWith(demoDisc()));
    DriveDescription e;
    e.drive = std::move(second);
    d.drives.push_back(std::move(e));
    return d;
}

VirtualDriveConfig switchedOff()
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.notReady = true;
    return c;
}

// Requests of the given control block sent to drive E: from trace index on.
size_t sentToE(const Rig& rig, IoctlOutput block, size_t from)
{
    size_t n = 0;
    for (size_t i = from; i < rig.trace.size(); ++i)
        if (rig.trace[i].driveLetter == 4 && rig_requests::RequestView{rig.trace[i]}.is(block)) ++n;
    return n;
}

TEST(DriveProbe, AnEarlierNotReadyDoesNotAskAnEmptyDriveForPower)
{
    // D: once failed a position read as not ready; E: is switched on and
    // empty. The probe of E: must not take that old failure for its own.
    SimulationDescription d = withSecondDrive(VirtualDriveConfig{});
    d.drives[0].drive.faults.failures.push_back(failing(IoctlInput::QChannel, 1));
    Rig rig;
    rig.load(d);
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.drive(0).playing(); }, 60));
    ASSERT_EQ(rig.player.state.request.requestError, 2);
    rig.type(rig.now() + 0.5, "D");
    rig.type(rig.now() + 1.5, "1");
    bool prompted = false;
    EXPECT_TRUE(rig.runUntil(
        [&] {
            prompted = prompted || powerPromptShown(rig);
            return insertDiscShown(rig, 60);
        },
        30))
        << rig.screenDump();
    EXPECT_FALSE(prompted);
    EXPECT_EQ(rig.driveState(1), DriveState::InUse);
}

TEST(DriveProbe, FailedStatusWithoutAnAnswerStillAsksForPower)
{
    // A driver that fails the status request without writing the status
    // block: the bits the probe would read are stale, the failure itself
    // tells.
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.failures.push_back(failing(IoctlInput::DeviceStatus, 1000000));
    c.faults.failures.push_back(failing(IoctlInput::DriveBytes, 1000000));
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return powerPromptShown(rig); }, 30)) << rig.screenDump();
    EXPECT_EQ(rig.driveState(0), DriveState::NeedsPower);
}

TEST(DriveProbe, DAtThePowerPromptOfASwitchLeadsBackToTheDrivePrompt)
{
    Rig rig;
    rig.load(withSecondDrive(switchedOff()));
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.drive(0).playing(); }, 60));
    rig.type(rig.now() + 0.5, "D");
    rig.type(rig.now() + 1.5, "1");
    ASSERT_TRUE(rig.runUntil([&] { return powerPromptShown(rig); }, 30)) << rig.screenDump();
    const size_t promptAt = rig.trace.size();
    rig.type(rig.now() + 0.5, "d");
    ASSERT_TRUE(rig.runUntil([&] { return drivePromptShown(rig); }, 10)) << rig.screenDump();
    // Nothing more is asked of the drive that is not ready.
    EXPECT_EQ(sentToE(rig, IoctlOutput::AudioChannels, promptAt), 0u);
    // Back to D: from the prompt.
    rig.type(rig.now() + 0.5, "0");
    EXPECT_TRUE(rig.runUntil([&] { return rig.currentDrive() == 0 && rig.drive(0).playing(); }, 60));
}

TEST(DriveProbe, DAtThePowerPromptOfTheTwoDriveContinuationOpensTheDrivePrompt)
{
    SimulationDescription d = withSecondDrive(switchedOff());
    d.drives[0].drive.disc = makeDisc({{0, 2, 0}, {0, 20, 0}}, {0, 40, 0});
    Rig rig;
    rig.load(d);
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.drive(0).playing(); }, 60));
    rig.type(rig.now() + 0.5, "O");
    rig.type(rig.now() + 1.5, "y");
    ASSERT_TRUE(rig.runUntil([&] { return rig.player.state.drives.continuousTwoDrive; }, 5));
    // At the end of D:'s disc play goes on with E:, which is switched off.
    ASSERT_TRUE(rig.runUntil([&] { return powerPromptShown(rig); }, 120)) << rig.screenDump();
    EXPECT_EQ(rig.currentDrive(), 1);
    const size_t promptAt = rig.trace.size();
    rig.type(rig.now() + 0.5, "D");
    EXPECT_TRUE(rig.runUntil([&] { return drivePromptShown(rig); }, 10)) << rig.screenDump();
    EXPECT_EQ(sentToE(rig, IoctlOutput::AudioChannels, promptAt), 0u);
}

} // namespace

namespace {

TEST(DriveProbe, DAtThePowerPromptAtStartUpSendsNoChannelsToTheDriveThatIsOff)
{
    // D: is switched off; its power prompt is answered with D and the
    // user picks E:. The configured channels go to E:, none to D:.
    SimulationDescription d = withSecondDrive(driveWith(demoDisc()));
    d.drives[0].drive = switchedOff();
    Rig rig;
    rig.load(d);
    ASSERT_TRUE(rig.runUntil([&] { return powerPromptShown(rig); }, 30));
    const size_t from = rig.trace.size();
    rig.type(rig.now() + 0.5, "D");
    ASSERT_TRUE(rig.runUntil([&] { return drivePromptShown(rig); }, 30)) << rig.screenDump();
    rig.type(rig.now() + 0.5, "1");
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.drive(1).playing(); }, 60)) << rig.screenDump();
    for (size_t i = from; i < rig.trace.size(); ++i)
        EXPECT_FALSE(rig.trace[i].driveLetter == 3 && rig_requests::RequestView{rig.trace[i]}.is(IoctlOutput::AudioChannels))
            << "a channel setting went to the switched-off drive at request " << i;
    EXPECT_GE(sentToE(rig, IoctlOutput::AudioChannels, from), 1u);
}

} // namespace

namespace {

TEST(DriveProbe, ADriveSwitchedOnLaterGetsTheConfiguredChannels)
{
    // The drive is off at start-up; its power prompt is answered, the
    // drive is switched on afterwards and its disc read: the volumes of
    // TALV reach it then.
    struct Case {
        const char* name;
        const char* answers;  // at the power prompt, then at the drive prompt
    } cases[] = {
        {"taken as it is with A", "a"},
        {"D, then the same drive at the drive prompt", "D0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.setTalv("VL:200 VR:100");
        rig.load(oneDrive(switchedOff()));
        ASSERT_TRUE(rig.runUntil([&] { return powerPromptShown(rig); }, 30));
        rig.type(rig.now() + 0.5, std::string(1, c.answers[0]));
        if (c.answers[1]) {
            ASSERT_TRUE(rig.runUntil([&] { return drivePromptShown(rig); }, 30)) << rig.screenDump();
            rig.drive().setPowered(true);
            rig.type(rig.now() + 0.5, std::string(1, c.answers[1]));
        } else {
            rig.runFor(5);
            rig.drive().setPowered(true);
        }
        ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.drive().playing(); }, 60)) << rig.screenDump();
        EXPECT_EQ(rig.drive().channelSettings(), (std::array<uint8_t, 8>{0, 200, 1, 100, 2, 200, 3, 200}));
    }
}

} // namespace
