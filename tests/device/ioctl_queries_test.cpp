/*
 * Puts the player's device queries to a simulated drive, or to a small hand-written driver, and
 * checks what the player decodes, keeps and draws. A DirectPlayer lets a test call one player
 * method at a time; the answer then shows in the query fields, on row 2 of the screen or in the
 * indicator row. Messages stand and vanish before the method returns, so tests that want their
 * text read it from the platform's checkpoint hook.
 */
#include <gtest/gtest.h>

#include "rig/direct_player.h"
#include "rig/discs.h"

using namespace talv;

namespace {

// A driver that answers device status with a parameter word the test sets.
struct StatusWordDriver : DeviceDriver {
    uint32_t word = 0;
    // Follows the far pointer in the header to the control block and writes the word there low
    // byte first. Other requests get no data but are still marked done, so the player sees no
    // failure.
    void serveRequest(DosMemory& memory, uint32_t header) override
    {
        using namespace protocol;
        uint32_t block = memory.readFarPointer(header + header::TRANSFER_ADDRESS);
        if (memory.read8(header + header::COMMAND) == code(Command::IoctlInput) &&
            memory.read8(block) == code(IoctlInput::DeviceStatus)) {
            for (int i = 0; i < 4; ++i)
                memory.write8(block + block::STATUS_DWORD + uint32_t(i), uint8_t(word >> (8 * i)));
        }
        memory.write16(header + header::ERROR_CODE, STATUS_WORD_DONE);
    }
};

TEST(DeviceStatus, CapabilityBitsDecode)
{
    // The door bit, bit 0, feeds two opposite fields: 0x0801 gives doorOpen 1 and doorClosed 0.
    // The noDisc column holds 8 because bit 11 is bit 3 of the second byte (0x0800 >> 8).
    struct Case {
        uint32_t word;
        int audio, channels, redBook, doorOpen, doorClosed, noDisc;
    } cases[] = {
        {0x0010, 1, 0, 0, 0, 1, 0}, {0x0801, 0, 0, 0, 1, 0, 8}, {0x0310, 1, 1, 1, 0, 1, 0},
        {0x0B13, 1, 1, 1, 1, 0, 8}, {0xF4EE, 0, 0, 0, 0, 1, 0},  // unused bits change nothing
    };
    for (const Case& c : cases) {
        DirectPlayer d(SimulationDescription{});
        StatusWordDriver driver;
        driver.word = c.word;
        d.useDriver(driver);
        IoctlQueries& q = d.player.ioctlQueries;
        q.decodeDeviceStatus();
        SCOPED_TRACE(c.word);
        EXPECT_EQ(q.capabilities.audio, c.audio == 1);
        EXPECT_EQ(q.capabilities.channelControl, c.channels == 1);
        EXPECT_EQ(q.capabilities.redBook, c.redBook == 1);
        EXPECT_EQ(q.deviceStatus.doorOpen, c.doorOpen == 1);
        EXPECT_EQ(q.capabilities.doorClosed, c.doorClosed == 1);
        EXPECT_EQ(q.deviceStatus.noDisc, c.noDisc == 8);
    }
}

// Both columns are included and count from 1, so 1 to 80 is the whole row and 5 to 30 gives 26
// characters.
std::string statusLine(DirectPlayer& d, int from, int to)
{
    std::string s;
    for (int c = from; c <= to; ++c) s += char(d.platform.screen().cell(0, 2, c).character);
    return s;
}

TEST(AddressingMode, StarAlternatesOnARedBookDrive)
{
    DirectPlayer d;
    std::vector<std::string> shown;
    d.platform.checkpoint = [&] {
        std::string line = statusLine(d, 5, 30);
        // The hook runs repeatedly while one message stands, so blanks and repeats of the last
        // text are dropped; what remains is one entry per message.
        if (line != std::string(26, ' ') && (shown.empty() || shown.back() != line)) shown.push_back(line);
    };
    d.player.toggleAddressingMode();
    EXPECT_EQ(d.modeOfNextRequest(), protocol::AddressingMode::Hsg);
    d.player.toggleAddressingMode();
    EXPECT_EQ(d.modeOfNextRequest(), protocol::AddressingMode::RedBook);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "HSG Sector mode           ");
    EXPECT_EQ(shown[1], "Redbook Min Sec Frame mode");
    // Each message stands for four seconds, then the line is blank.
    EXPECT_NEAR(d.platform.clock().now(), 8, 0.1);
    EXPECT_EQ(statusLine(d, 1, 80), std::string(80, ' '));
}

TEST(AddressingMode, DriveWithoutRedBookForcesHsgInYellow)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.capabilities &= ~protocol::device_status::RED_BOOK;
    DirectPlayer d(oneDrive(c));
    // Starting in Red Book mode makes the forced change to HSG visible in the next request.
    d.player.mscdex.addressingMode = protocol::AddressingMode::RedBook;
    std::string shown;
    uint8_t colour = 0;
    d.platform.checkpoint = [&] {
        // The first sight of the line is kept, since it is blank again later.
        if (!shown.empty()) return;
        shown = statusLine(d, 5, 22);
        colour = d.platform.screen().cell(0, 2, 5).attribute;
    };
    d.player.toggleAddressingMode();
    EXPECT_EQ(shown, "No Redbook support");
    EXPECT_EQ(colour, 0x0E);
    EXPECT_EQ(d.modeOfNextRequest(), protocol::AddressingMode::Hsg);
    EXPECT_EQ(d.platform.beeps.size(), 1u);
}

TEST(AddressingMode, FailedStatusShowsNothing)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.notReady = true;
    DirectPlayer d(oneDrive(c));
    // Without a valid status the toggle changes nothing: the mode stays Red Book, where a working
    // drive would have gone to HSG.
    d.player.toggleAddressingMode();
    EXPECT_EQ(d.modeOfNextRequest(), protocol::AddressingMode::RedBook);
    EXPECT_EQ(statusLine(d, 1, 80), std::string(80, ' '));
}

TEST(DriveBytes, ShortAnswerLeavesTheFill)
{
    VirtualDriveConfig shortBytes = driveWith(demoDisc());
    shortBytes.driveBytes = "ABC";
    shortBytes.driveByteCount = 3;
    DirectPlayer d(oneDrive(shortBytes));
    d.player.ioctlQueries.readDriveBytes();
    // Places count from 1. The three bytes answered overwrite places 1 to 3, and the fill sent
    // with the request survives from 4 on, up to the '*' in place 52.
    EXPECT_EQ(d.player.ioctlQueries.driveBytes[1], 'A');
    EXPECT_EQ(d.player.ioctlQueries.driveBytes[3], 'C');
    EXPECT_EQ(d.player.ioctlQueries.driveBytes[4], '?');
    EXPECT_EQ(d.player.ioctlQueries.driveBytes[52], '*');
}

TEST(DriveBytes, FailureLeavesTheBlank)
{
    VirtualDriveConfig off = driveWith(demoDisc());
    off.faults.notReady = true;
    DirectPlayer failed(oneDrive(off));
    failed.player.ioctlQueries.readDriveBytes();
    EXPECT_EQ(failed.player.ioctlQueries.driveBytes[1], '?');
    // Place 52 tells a failure from a short answer: a space here, '*' there.
    EXPECT_EQ(failed.player.ioctlQueries.driveBytes[52], ' ');
}

TEST(DriveModel, IdentificationByteNamesTheModel)
{
    // The high half of the byte is the type and the low half the revision: 0x62 gives 6 and 2. The
    // rows 0x20, 0x25 and 0xFF give type 0 and revision 10 instead. A byte with no model name,
    // such as 0xA3, takes the MSCDEX version text as its name.
    struct Case {
        uint8_t byte;
        int type, revision;
        const char* model;
    } cases[] = {
        {0x62, 6, 2, "CDR1700SA"}, {0x61, 6, 1, "CDR1700S"}, {0x2A, 2, 10, " 2.21"},
        {0x25, 0, 10, " 2.21"},    {0x20, 0, 10, " 2.21"},   {0x31, 3, 1, "CDR1503S"},
        {0x90, 9, 0, "CDR6700"},   {0xFF, 0, 10, " 2.21"},   {0xA3, 10, 3, " 2.21"},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config = driveWith(demoDisc());
        // 51 filler bytes put the identification byte in place 52, the last one answered.
        config.driveBytes = std::string(51, 'x') + char(c.byte);
        config.driveByteCount = 52;
        DirectPlayer d(oneDrive(config));
        d.player.mscdex.mscdexVersionText = " 2.21";
        d.player.ioctlQueries.readDriveModel();
        EXPECT_EQ(d.player.ioctlQueries.driveModel.type, c.type) << int(c.byte);
        EXPECT_EQ(d.player.ioctlQueries.driveModel.revision, c.revision) << int(c.byte);
        EXPECT_EQ(d.player.ioctlQueries.driveModel.name, c.model) << int(c.byte);
    }
}

TEST(DoorLock, IndicatorFollowsLockAndUnlock)
{
    DirectPlayer d;
    const TextScreen& s = d.platform.screen();
    d.player.discLoading.lockDoor();
    EXPECT_EQ(s.cell(0, INDICATOR_ROW, 6).character, 127);
    EXPECT_EQ(s.cell(0, INDICATOR_ROW, 6).attribute, 0x74);  // red on light grey
    EXPECT_TRUE(d.drive().locked());
    d.player.discLoading.unlockDoor();
    EXPECT_EQ(s.cell(0, INDICATOR_ROW, 6).attribute, 0x70);  // black on light grey
    EXPECT_FALSE(d.drive().locked());
}

TEST(DoorLock, RefusedUnlockDrawsNothing)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    // Command 12 is IOCTL output and control code 1 the door lock, so the unlock request is the
    // one that fails.
    c.faults.failures.push_back({12, 1, 1, protocol::DriverError::GeneralFailure});
    DirectPlayer failing(oneDrive(c));
    failing.player.discLoading.unlockDoor();  // refused: nothing drawn
    EXPECT_EQ(failing.platform.screen().cell(0, INDICATOR_ROW, 6).character, ' ');
}

}  // namespace
