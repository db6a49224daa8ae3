/*
 * Checks how the player comes up: how it reads the TALV variable and sets its colours, and how it
 * then deals with the redirector, the drive letters and a drive that is open, unpowered or without
 * audio. The settings tests mostly build a bare Player on a VirtualPlatform and call it directly.
 * The start-up tests load a simulation into a Rig, let simulated time run until some text or state
 * appears, and then look at the screen, the traced requests and the time taken. TALV and the
 * drive's faults are put in place before the load, since start-up is what acts on them.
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

// The numbers are the state expected after initialise. errorReport is written as -1 for on, but
// the test only asks whether it is nonzero.
struct TalvCase {
    const char* text;  // nullptr: TALV unset
    int drive, paper, ink, left, right, restartOff, errorReport, keyCode;
};

TEST(Configuration, TalvOptions)
{
    const TalvCase cases[] = {
        {nullptr, 0, 17, 63, 255, 255, 0, 0, 0},
        {"", 0, 17, 63, 255, 255, 0, 0, 0},
        {"D0 P42 I63", 0, 42, 63, 255, 255, 0, 0, 32},
        {"D3", 3, 17, 63, 255, 255, 0, 0, 32},
        {"D8", 0, 17, 63, 255, 255, 0, 0, 32},
        {"D9", 0, 17, 63, 255, 255, 0, 0, 32},
        {"d3", 3, 17, 63, 255, 255, 0, 0, 32},
        {"d3 D5", 5, 17, 63, 255, 255, 0, 0, 32},     // an upper-case letter wins wherever it stands
        {"DX", 0, 17, 63, 255, 255, 0, 0, 32},
        {"x D", 0, 17, 63, 255, 255, 0, 0, 32},       // at the very end
        {"P63", 0, 63, 63, 255, 255, 0, 0, 32},       // no I: no comparison
        {"P63 I63", 0, 17, 63, 255, 255, 0, 0, 32},
        {"P63 I70", 0, 17, 63, 255, 255, 0, 0, 32},   // a rejected I still compares
        {"P64 I5", 0, 17, 5, 255, 255, 0, 0, 32},
        {"P 7I12", 0, 7, 12, 255, 255, 0, 0, 32},     // leading blank skipped
        {"P-1", 0, 17, 63, 255, 255, 0, 0, 32},
        {"VL:128", 0, 17, 63, 128, 128, 0, 0, 32},
        {"VR:64", 0, 17, 63, 255, 64, 0, 0, 32},
        {"VL:300 VR:64", 0, 17, 63, 300, 64, 0, 0, 32},
        {"VL:-1", 0, 17, 63, -1, -1, 0, 0, 32},
        {"vl:128", 0, 17, 63, 255, 255, 0, 0, 32},
        {"VS: B:bug", 0, 17, 63, 255, 255, 1, -1, 32},
        {"b:bug vs:", 0, 17, 63, 255, 255, 0, 0, 32},
    };
    for (const TalvCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        VirtualPlatform platform;
        if (c.text) platform.setEnvironment("TALV", c.text);
        Player p(platform);
        p.initialise();
        EXPECT_EQ(p.mscdex.currentDrive, c.drive);
        EXPECT_EQ(p.palette.startPaper, c.paper);
        EXPECT_EQ(p.palette.startInk, c.ink);
        EXPECT_EQ(p.state.settings.leftVolume, c.left);
        EXPECT_EQ(p.state.settings.rightVolume, c.right);
        EXPECT_EQ(p.state.settings.channelRestartOff, c.restartOff);
        EXPECT_EQ(p.mscdex.errorReport, c.errorReport != 0);
        EXPECT_EQ(p.state.input.keyCode, c.keyCode);
        // The chosen colours are loaded into palette entries 1 and 15.
        EXPECT_EQ(platform.screen().paletteEntry(1), c.paper);
        EXPECT_EQ(platform.screen().paletteEntry(15), c.ink);
        EXPECT_EQ(p.palette.paperColour, c.paper);
        EXPECT_EQ(p.palette.inkColour, c.ink);
    }
}

TEST(Configuration, NumbersAreReadLikeNumericInput)
{
    // Reading stops at the first character that cannot continue the number, so 1-2 gives 1, and
    // text without a number gives 0. Fractions round to the nearest whole number, halves to the
    // even one: 2.5 gives 2, 3.5 gives 4 and .5 gives 0.
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {{"", 0}, {"abc", 0}, {"  12x", 12}, {"-5", -5}, {"+7", 7}, {"4.6", 5}, {"2.5", 2}, {"3.5", 4},
                 {"1E2", 100}, {".5", 0}, {"12", 12}, {"1-2", 1}};
    for (const Case& c : cases) EXPECT_EQ(Configuration::numericValue(c.text), c.value) << c.text;
}

TEST(Configuration, FunctionKeysStartWithTheirStrings)
{
    VirtualPlatform platform;
    Player p(platform);
    p.initialise();
    EXPECT_EQ(std::string("E_P;{[]}'LBF"),
              [&] {
                  // One character from each key in order, so the expected text reads as a table:
                  // F1 sends E, F2 the underscore, F12 F.
                  std::string s;
                  for (int k = 1; k <= 12; ++k) s += platform.functionKeyString(k);
                  return s;
              }());
}

TEST(Palette, NoProgrammablePaletteBeepsTwiceAndKeepsColours)
{
    VirtualPlatform platform;
    platform.screen().setProgrammablePalette(false);
    platform.setEnvironment("TALV", "P20 I30");
    Player p(platform);
    p.initialise();
    // Each attempt to load the colours beeps twice here: two from initialise and two more from the
    // X key make four. The player's own paper colour moves on all the same, 20 to 21, while
    // palette entry 1 keeps the value 1.
    EXPECT_EQ(platform.beeps.size(), 2u);
    EXPECT_EQ(platform.screen().paletteEntry(1), 1);
    EXPECT_EQ(p.palette.paperColour, 20);
    p.palette.changePaperColour('X');
    EXPECT_EQ(platform.beeps.size(), 4u);
    EXPECT_EQ(p.palette.paperColour, 21);
}

// Z lowers the paper and X raises it, wrapping within 0 to 63, and V goes back to the start
// colours. Paper 0 forces ink 63 and paper 63 forces ink 0; the papers between leave the ink
// alone. So from paper 1 and ink 40, ZX passes through 0 and ends at paper 1 with ink 63: the old
// ink does not return. V keeps the same rule, so start colours 0 and 12 give 0 and 63.
TEST(Palette, PaperKeysWrapAndKeepInkReadable)
{
    struct Case {
        int startPaper, startInk, paper, ink;
        const char* keys;
        int paperAfter, inkAfter;
    } cases[] = {
        {17, 63, 0, 40, "Z", 63, 0},   {17, 63, 63, 5, "X", 0, 63},  {17, 63, 1, 40, "Z", 0, 63},
        {17, 63, 1, 40, "ZX", 1, 63},  {0, 12, 30, 30, "V", 0, 63},  {63, 12, 30, 30, "V", 63, 0},
        {17, 50, 40, 9, "V", 17, 50},  {17, 63, 20, 9, "X", 21, 9},
    };
    for (const Case& c : cases) {
        VirtualPlatform platform;
        Player p(platform);
        // initialise is not called in this test, so the key handling itself has to load the
        // palette entries checked below.
        p.palette.startPaper = int16_t(c.startPaper);
        p.palette.startInk = int16_t(c.startInk);
        p.palette.paperColour = int16_t(c.paper);
        p.palette.inkColour = int16_t(c.ink);
        for (const char* k = c.keys; *k; ++k) p.palette.changePaperColour(*k);
        EXPECT_EQ(p.palette.paperColour, c.paperAfter) << c.keys << " from " << c.paper;
        EXPECT_EQ(p.palette.inkColour, c.inkAfter) << c.keys << " from " << c.paper;
        EXPECT_EQ(platform.screen().paletteEntry(1), c.paperAfter);
        EXPECT_EQ(platform.screen().paletteEntry(15), c.inkAfter);
    }
}

// The star is typed one second after the line appears, so the line must go well before its four
// seconds are over, hence the limit of two. Read as a command, the star would switch to HSG; Red
// Book still in force shows that the key was thrown away.
TEST(Palette, VersionLineStaysUntilAKey)
{
    Rig rig;
    rig.load(demoSimulation());
    rig.runUntil([&] { return rig.loopRunning(); }, 60);
    double at = rig.now() + 0.5;
    rig.type(at, "V");
    rig.runUntil([&] { return rig.text(2, 5, 45) == "Cobaltsparrow Version 27Jul94 95066 bytes"; }, 5);
    rig.type(rig.now() + 1, "*");
    // The key ends the four-second wait; the command's end then discards it.
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2) == std::string(80, ' '); }, 10));
    EXPECT_LT(rig.now() - at, 2.0);
    rig.runFor(5);
    EXPECT_EQ(rig.addressingMode(), protocol::AddressingMode::RedBook);
}

SimulationDescription withRedirector(bool present, uint8_t major, uint8_t minor)
{
    SimulationDescription d = demoSimulation();
    d.redirectorPresent = present;
    d.versionMajor = major;
    d.versionMinor = minor;
    return d;
}

// The message stands for five seconds and the closing screen for ten, then the screen is cleared
// and the program ends with status 0. The empty trace shows that no request reached a drive.
TEST(StartUp, MissingRedirectorEndsThroughTheClosingScreen)
{
    Rig rig;
    rig.load(withRedirector(false, 2, 21));
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 25) == "MSCDEX not loaded... "; }, 10));
    double shown = rig.now();
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(21, 6, 13) == "Enjoy..."; }, 10));
    EXPECT_NEAR(rig.now() - shown, 5, 0.1);
    EXPECT_EQ(rig.text(13, 23, 56), "Press H for help during operation.");
    EXPECT_EQ(rig.text(15, 14, 66), "MSCDEX and compatible CD-ROM device drivers required.");
    // Paper is colour 1 in the high half of the attribute and ink is colour 15 in the low half,
    // the two palette entries the settings load.
    EXPECT_EQ(rig.attribute(13, 23), 0x1F);  // ink on paper
    double closing = rig.now();
    ASSERT_TRUE(rig.runToEnd(30));
    EXPECT_NEAR(rig.now() - closing, 10, 0.1);
    EXPECT_EQ(rig.exitStatus(), 0);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(rig.text(r), std::string(80, ' ')) << r;
    EXPECT_EQ(rig.attribute(25, 80), 0x07);
    EXPECT_TRUE(rig.trace.empty());
    EXPECT_GE(rig.platform.beeps.size(), 1u);
}

TEST(StartUp, KeyShortensTheMissingRedirectorWaits)
{
    Rig rig;
    rig.load(withRedirector(false, 2, 21));
    rig.runUntil([&] { return rig.text(2, 5, 25) == "MSCDEX not loaded... "; }, 10);
    rig.type(rig.now() + 1, "x");
    // The key stays unread, so the closing screen's wait ends at once too.
    ASSERT_TRUE(rig.runToEnd(30));
    // Left alone, the two waits take 5 and 10 seconds, so an end before 5 means that both were cut
    // short.
    EXPECT_LT(rig.now(), 5.0);
}

TEST(StartUp, RedirectorVersions)
{
    // 2.10 is the lowest version accepted, and the text gives the minor number at least two
    // digits, 2.09 for 2 and 9. Adding the minor number as hundredths would turn 1.128 into 2.28
    // and let it pass, which the rows from 128 on rule out.
    struct Case {
        uint8_t major, minor;
        bool accepted;
        const char* text;
    } cases[] = {{2, 9, false, " 2.09"}, {1, 99, false, " 1.99"}, {2, 10, true, " 2.10"},
                 {3, 0, true, " 3.00"},  {2, 5, false, " 2.05"},  {2, 21, true, " 2.21"},
                 // A minor number from 128 on must not round the major one up.
                 {1, 128, false, " 1.128"}, {1, 255, false, " 1.255"}, {2, 200, true, " 2.200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rig rig;
        rig.load(withRedirector(true, c.major, c.minor));
        // For an accepted version this wait runs its full ten seconds and gives false, so one call
        // serves both kinds of row.
        bool refused = rig.runUntil([&] { return rig.text(2, 5, 32) == "Requires MSCDEX Ver. 2.10 UP"; }, 10);
        EXPECT_EQ(rig.player.mscdex.mscdexVersionText, c.text);
        EXPECT_EQ(refused, !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(rig.runUntil([&] { return rig.loopRunning(); }, 30));
        } else {
            double at = rig.now();
            ASSERT_TRUE(rig.runUntil([&] { return rig.text(21, 6, 13) == "Enjoy..."; }, 30));
            EXPECT_NEAR(rig.now() - at, 20, 0.1);
            EXPECT_TRUE(rig.runToEnd(30));
            // Nothing is asked of a drive behind a refused redirector.
            EXPECT_TRUE(rig.trace.empty());
        }
    }
}

// Letters count from 0 for A, so 3 is D: and 6 is G:. The first drive becomes the one in use, and
// the slot after the last drive reads NoDrive.
TEST(StartUp, DriveLettersFillTheTable)
{
    SimulationDescription d = demoSimulation();
    d.drives.push_back(d.drives[0]);
    d.drives[1].letter = 6;  // G:
    Rig rig;
    rig.load(d);
    rig.runUntil([&] { return rig.loopRunning(); }, 60);
    const Mscdex& m = rig.player.mscdex;
    EXPECT_EQ(m.driveCount, 2);
    EXPECT_EQ(m.firstDriveLetter, 3);
    EXPECT_EQ(m.driveLetters[0], 3);
    EXPECT_EQ(m.driveLetters[1], 6);
    EXPECT_EQ(rig.driveState(0), DriveState::InUse);
    EXPECT_EQ(rig.driveState(1), DriveState::Available);
    EXPECT_EQ(rig.driveState(2), DriveState::NoDrive);
}

TEST(StartUp, DriveAtLetterAIsFound)
{
    // The first letter is then 0, as the check leaves it without a
    // redirector; the drive count tells the two apart.
    SimulationDescription d = demoSimulation();
    d.drives[0].letter = 0;
    Rig rig;
    rig.load(d);
    // The drive list names it until the disc is read.
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(7, 64, 65) == "A:"; }, 60)) << rig.screenDump();
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().playing(); }, 60)) << rig.screenDump();
    EXPECT_EQ(rig.player.mscdex.driveCount, 1);
    EXPECT_EQ(rig.player.mscdex.driveLetters[0], 0);
}

// The demo simulation has a single drive, number 0, so D2 names one that is not there.
TEST(StartUp, DriveOptionBeyondTheDrivesFallsBackToTheFirst)
{
    Rig rig;
    rig.setTalv("D2");
    rig.load(demoSimulation());
    rig.runUntil([&] { return rig.loopRunning(); }, 60);
    EXPECT_EQ(rig.currentDrive(), 0);
}

TEST(StartUp, ChannelVolumesAreSentAfterTheProbe)
{
    Rig rig;
    rig.setTalv("VL:300 VR:64");
    rig.load(demoSimulation());
    rig.runUntil([&] { return rig.loopRunning(); }, 60);
    auto channels = rig.requests(IoctlOutput::AudioChannels);
    ASSERT_FALSE(channels.empty());
    // The block is the code 3 followed by four pairs of channel and volume. A volume goes out as
    // one byte, so 300 becomes 300 - 256 = 44. The right volume 64 stands in the pair for channel
    // 1, and channels 2 and 3 carry the left value.
    EXPECT_EQ(std::vector<uint8_t>(channels[0].blockSent.begin(), channels[0].blockSent.end()),
              (std::vector<uint8_t>{3, 0, 44, 1, 64, 2, 44, 3, 44}));
}

TEST(StartUp, DoorThatStaysOpenIsProbedThreeTimes)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.doorOpen = true;
    Rig rig;
    rig.load(oneDrive(c));
    // Three probes, then the disc wait asks again and again.
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(IoctlInput::DeviceStatus).size() >= 5; }, 60));
    auto status = rig.requests(IoctlInput::DeviceStatus);
    ASSERT_GE(status.size(), 3u);
    // Only the gaps between the three probes are timed; the requests after them belong to the disc
    // wait.
    EXPECT_NEAR(status[1].timeOfDay - status[0].timeOfDay, 1.0, 0.1);
    EXPECT_NEAR(status[2].timeOfDay - status[1].timeOfDay, 1.0, 0.1);
    // The first pass reads the drive model too.
    EXPECT_EQ(rig.requests(IoctlInput::DriveBytes).size(), 2u);
    // The drive is taken with its door open: the tray is drawn out, F1 loads.
    EXPECT_EQ(rig.platform.functionKeyString(1), 'A');
}

TEST(StartUp, NotReadyDriveAsksForPower)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.notReady = true;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 30) == "Power ON Drive & Press Key"; }, 30))
        << rig.screenDump();
    EXPECT_EQ(rig.driveState(0), DriveState::NeedsPower);
    EXPECT_EQ(rig.lastError(), code(protocol::DriverError::NotReady));
    // The prompt stands alone on the message line: nothing of the title
    // it replaced is left beside it.
    EXPECT_EQ(rig.text(2), "    Power ON Drive & Press Key" + std::string(50, ' '));
    // Any other key probes again; the failed model read has counted as an
    // attempt, so this time the drive is taken as it is.
    size_t statusBefore = rig.requests(IoctlInput::DeviceStatus).size();
    rig.type(rig.now() + 1, "x");
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(IoctlInput::DeviceStatus).size() > statusBefore; }, 10));
    EXPECT_EQ(rig.driveState(0), DriveState::InUse);
    rig.runFor(5);
    EXPECT_NE(rig.text(2, 5, 30), "Power ON Drive & Press Key");
}

// Unlike the key in the test before, A leaves the drive marked NeedsPower; a small a counts too.
// Power returns only once INSERT DISC is showing, so the play proves that the disc wait keeps
// asking a drive that failed at start.
TEST(StartUp, PowerPromptAcceptsTheDriveOnA)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.notReady = true;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 30) == "Power ON Drive & Press Key"; }, 30));
    rig.type(rig.now() + 1, "a");
    // The drive is taken as it is and keeps its mark; with no disc to be
    // seen the player waits for one.
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(18, 9, 20) == "INSERT  DISC"; }, 10));
    EXPECT_EQ(rig.driveState(0), DriveState::NeedsPower);
    // The drive comes on later: the disc is read and played.
    rig.drive().setPowered(true);
    EXPECT_TRUE(rig.runUntil([&] { return rig.drive().playing(); }, 30)) << rig.screenDump();
}

TEST(StartUp, PowerPromptEndsOnEscAndUpperCaseQ)
{
    // Each key ends the program through the closing screen, so each gets a Rig of its own.
    for (const char* key : {"\x1b", "Q"}) {
        SCOPED_TRACE(key[0] == '\x1b' ? "Esc" : key);
        VirtualDriveConfig c = driveWith(demoDisc());
        c.faults.notReady = true;
        Rig rig;
        rig.load(oneDrive(c));
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 30) == "Power ON Drive & Press Key"; }, 30));
        rig.type(rig.now() + 1, key);
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(21, 6, 13) == "Enjoy..."; }, 10));
        EXPECT_TRUE(rig.runToEnd(30));
    }
}

TEST(StartUp, DriveWithoutAudioIsUsedWithAWarning)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    // Clearing this one bit leaves the drive's other capabilities as they were. The lack of audio
    // brings a message but does not keep the player from reaching its loop.
    c.capabilities &= ~protocol::device_status::AUDIO;
    Rig rig;
    rig.load(oneDrive(c));
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(2, 5, 31) == "Driver has no audio support"; }, 30));
    EXPECT_TRUE(rig.runUntil([&] { return rig.loopRunning(); }, 60));
}

} // namespace
