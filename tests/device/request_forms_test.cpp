/*
 * Checks the requests the player sends to the CD-ROM driver byte by byte, and how it reads the
 * status word that comes back. Each test calls a player method on a DirectPlayer and then looks at
 * the trace, which holds the header and control block as they were sent. Some header and block
 * bytes outlive a request and turn up in the next one, so several tests send a preparing request
 * first and depend on that order. The status tests swap in a driver that answers with a chosen
 * word, and follow it into the result, the kept error code and the error line.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rig/direct_player.h"
#include "rig/discs.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

// The far address of the transfer buffer as the header carries it.
constexpr uint8_t TRANSFER_OFFSET_LO = TRANSFER_BUFFER_OFFSET & 255, TRANSFER_OFFSET_HI = TRANSFER_BUFFER_OFFSET >> 8;
constexpr uint8_t SEGMENT_LO = REQUEST_SEGMENT & 255, SEGMENT_HI = REQUEST_SEGMENT >> 8;

// Builds the whole header an IOCTL request must carry. Bytes not set here must be 0, the status
// bytes included, even when an earlier request has returned a status. Mode 1 is Red Book
// addressing, and the far address is stored offset first, low bytes first.
std::array<uint8_t, 28> ioctlHeader(Command command, uint16_t count, uint8_t mode = 1)
{
    using namespace protocol::header;
    std::array<uint8_t, 28> h{};
    h[LENGTH] = 13;
    h[COMMAND] = code(command);
    h[ADDRESSING_MODE] = mode;
    h[TRANSFER_ADDRESS] = TRANSFER_OFFSET_LO;
    h[TRANSFER_ADDRESS + 1] = TRANSFER_OFFSET_HI;
    h[TRANSFER_ADDRESS + 2] = SEGMENT_LO;
    h[TRANSFER_ADDRESS + 3] = SEGMENT_HI;
    h[TRANSFER_COUNT] = uint8_t(count);
    h[TRANSFER_COUNT + 1] = uint8_t(count >> 8);
    return h;
}

struct IoctlCase {
    const char* name;
    std::function<void(Player&)> send;
    Command command;
    uint8_t controlCode;
    int byte1;  // -1: whatever the last request that set byte 1 left there
    // Transfer count in the header and also the length of the block, control code included. Eject
    // and close tray have a count of 1 and so no byte 1.
    uint16_t count;
};

TEST(RequestForms, EveryIoctlRequestCarriesItsHeaderAndControlBlock)
{
    // Lock and unlock share one control code and differ in byte 1 alone, 1 against 0.
    const IoctlCase cases[] = {
        {"q channel", [](Player& p) { p.ioctlQueries.readQChannel(); }, Command::IoctlInput, code(IoctlInput::QChannel), 11,
         11},
        {"device status", [](Player& p) { p.ioctlQueries.readDeviceStatus(); }, Command::IoctlInput,
         code(IoctlInput::DeviceStatus), -1, 5},
        {"media changed", [](Player& p) { p.ioctlQueries.readMediaChanged(); }, Command::IoctlInput,
         code(IoctlInput::MediaChanged), 2, 2},
        {"drive bytes", [](Player& p) { p.ioctlQueries.readDriveBytes(); }, Command::IoctlInput,
         code(IoctlInput::DriveBytes), -1, 130},
        {"disc info", [](Player& p) { p.tableOfContents.readDiscInfo(); }, Command::IoctlInput, code(IoctlInput::AudioDiskInfo),
         -1, 7},
        {"track info", [](Player& p) { p.tableOfContents.readTrackInfo(7); }, Command::IoctlInput,
         code(IoctlInput::AudioTrackInfo), 7, 7},
        {"eject", [](Player& p) { p.driveCommands.requestEject(); }, Command::IoctlOutput, code(IoctlOutput::Eject), -1, 1},
        {"lock", [](Player& p) { p.driveCommands.lockDoor(); }, Command::IoctlOutput, code(IoctlOutput::LockDoor), 1, 2},
        {"unlock", [](Player& p) { p.driveCommands.unlockDoor(); }, Command::IoctlOutput, code(IoctlOutput::LockDoor), 0,
         2},
        {"close tray", [](Player& p) { p.driveCommands.closeTray(); }, Command::IoctlOutput, code(IoctlOutput::CloseTray),
         -1, 1},
    };
    for (const IoctlCase& c : cases) {
        SCOPED_TRACE(c.name);
        DirectPlayer d;
        // A track-info request for track 0x5A leaves 0x5A in byte 1 (the
        // status read after it clears its failure).
        d.player.tableOfContents.readTrackInfo(0x5A);
        // This request does not set byte 1 itself, so 0x5A is still there when the request under
        // test is built.
        d.player.ioctlQueries.readDeviceStatus();
        c.send(d.player);
        // The two preparing requests come first, so the one under test is the third record.
        ASSERT_EQ(d.trace.size(), 3u);
        const TraceRecord& r = d.trace[2];
        // Letters count from A as 0, so 3 is D.
        EXPECT_EQ(r.driveLetter, 3);
        EXPECT_EQ(r.headerSent, ioctlHeader(c.command, c.count));
        ASSERT_EQ(r.blockSent.size(), c.count);
        EXPECT_EQ(r.blockSent[0], c.controlCode);
        if (c.count > 1) {
            EXPECT_EQ(r.blockSent[1], c.byte1 < 0 ? 0x5A : c.byte1);
        }
    }
}

TEST(RequestForms, DriveBytesRequestPrefillsItsBlock)
{
    DirectPlayer d;
    d.player.ioctlQueries.readDriveBytes();
    const TraceRecord& r = d.last();
    // Block byte 0 is the control code and the answer starts at byte 2, so block byte 53 is what
    // the player keeps as drive byte 52. Filling the block beforehand shows how far a short answer
    // reached.
    for (int i = 2; i <= 52; ++i) EXPECT_EQ(r.blockSent[size_t(i)], '?') << i;
    EXPECT_EQ(r.blockSent[53], '*');
}

TEST(RequestForms, ChannelRequestSendsLowBytesOfEveryPair)
{
    DirectPlayer d;
    Player& p = d.player;
    // 300 does not fit a byte: 300 - 256 = 44 is sent. The first volume goes to outputs 0, 2 and
    // 3, the second to output 1.
    p.driveCommands.resetChannels(300, 64);
    p.driveCommands.setAudioChannels();
    const TraceRecord& r = d.last();
    EXPECT_EQ(r.headerSent, ioctlHeader(Command::IoctlOutput, 9));
    EXPECT_EQ(std::vector<uint8_t>(r.blockSent.begin(), r.blockSent.end()),
              (std::vector<uint8_t>{code(IoctlOutput::AudioChannels), 0, 44, 1, 64, 2, 44, 3, 44}));
    // The drive must have taken over the eight bytes that follow the control code.
    const auto& kept = d.drive().channelSettings();
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), (std::vector<uint8_t>{0, 44, 1, 64, 2, 44, 3, 44}));
}

TEST(RequestForms, ChannelModesSetTheFirstTwoOutputs)
{
    // Unequal volumes, 200 and 100, show whether a mode moves inputs or volumes. Mode 6 swaps the
    // inputs of outputs 0 and 1 while each output keeps its volume. Modes 1 to 3 silence one or
    // both of them. Mode 9 is not a known mode and sends the same as mode 0. Outputs 2 and 3 stay
    // as they were reset.
    struct Case {
        int mode;
        std::array<uint8_t, 8> sent;  // input, volume for outputs 0 to 3
    } cases[] = {
        {0, {0, 200, 1, 100, 2, 200, 3, 200}}, {1, {0, 200, 1, 0, 2, 200, 3, 200}},
        {2, {0, 0, 1, 100, 2, 200, 3, 200}},   {3, {0, 0, 1, 0, 2, 200, 3, 200}},
        {4, {0, 200, 0, 100, 2, 200, 3, 200}}, {5, {1, 200, 1, 100, 2, 200, 3, 200}},
        {6, {1, 200, 0, 100, 2, 200, 3, 200}}, {9, {0, 200, 1, 100, 2, 200, 3, 200}},
    };
    for (const Case& c : cases) {
        DirectPlayer d;
        Player& p = d.player;
        p.state.settings.leftVolume = 200;
        p.state.settings.rightVolume = 100;
        // The channel table gets the same two volumes as the settings before the mode is applied
        // to it.
        p.driveCommands.resetChannels(200, 100);
        p.state.channels.channelMode = ChannelMode(c.mode);
        p.audioChannels.applyChannelMode();
        std::array<uint8_t, 8> sent{};
        // Byte 0 of the block is the control code, so the input and volume pairs start at byte 1.
        std::copy(d.last().blockSent.begin() + 1, d.last().blockSent.end(), sent.begin());
        EXPECT_EQ(sent, c.sent) << "mode " << c.mode;
    }
}

TEST(RequestForms, MuteKeepsTheInputsOfASwappedSetting)
{
    DirectPlayer d;
    Player& p = d.player;
    p.driveCommands.resetChannels(p.state.settings.leftVolume, p.state.settings.rightVolume);
    // The swap has to come first: it leaves input 1 on output 0. Muting then changes the volumes
    // in that same table and keeps its inputs, so output 0 sends 1, 0, where a freshly reset table
    // would send 0, 0.
    p.state.channels.channelMode = ChannelMode::Swapped;
    p.audioChannels.applyChannelMode();
    p.state.channels.channelMode = ChannelMode::Mute;
    p.audioChannels.applyChannelMode();
    const auto& b = d.last().blockSent;
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(b[4], 0);
}

TEST(RequestForms, PlayAndSeekCarryStartAndLength)
{
    DirectPlayer d;
    Player& p = d.player;
    p.ioctlQueries.readDeviceStatus();  // leaves a status high byte behind
    // The fields run frame, second, minute, the order of the bytes in the header.
    const PlayStart start{3, 2, 1};  // 01:02:03
    ASSERT_TRUE(p.driveCommands.sendPlayRequest(Command::PlayAudio, start, 300));
    using namespace protocol::header;
    const TraceRecord& play = d.last();
    EXPECT_EQ(play.command, code(Command::PlayAudio));
    EXPECT_EQ(play.headerSent[LENGTH], 13);
    EXPECT_EQ(play.headerSent[SUBUNIT], 0);
    EXPECT_EQ(play.headerSent[ERROR_CODE], 0);
    // The high status byte is left as the last request returned it.
    EXPECT_EQ(play.headerSent[STATUS_HIGH], rig_requests::RequestView{d.trace[0]}.statusReturned());
    EXPECT_EQ(play.headerSent[ADDRESSING_MODE], 1);
    // Start frame, second, minute and 0, then the sector count.
    EXPECT_EQ(rig_requests::RequestView{play}.headerBytes(PLAY_START, 8),
              (std::vector<uint8_t>{3, 2, 1, 0, 44, 1, 0, 0}));
    // The count is stored low byte first: 44 + 1 * 256 = 300.
    const rig_requests::PlayRequest decoded = d.playRequests().back();
    EXPECT_EQ(decoded.startFrame, talv::msfFrames(1, 2, 3));
    EXPECT_EQ(decoded.sectors, 300u);

    // The same start and length go in, but a seek carries the start at byte 20 where a play has it
    // at byte 14, and the length is not sent.
    ASSERT_TRUE(p.driveCommands.sendPlayRequest(Command::Seek, start, 300));
    const TraceRecord& seek = d.last();
    EXPECT_EQ(seek.command, code(Command::Seek));
    // No transfer address and no sectors; the start from byte 20.
    EXPECT_EQ(rig_requests::RequestView{seek}.headerBytes(SEEK_TRANSFER_ADDRESS, 10),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 3, 2, 1, 0}));
}

TEST(RequestForms, RangeOfLessThanTwoFramesBeepsAndSendsNothing)
{
    // Seek and play share the same lower limit, though a seek carries no sector count to check.
    for (Command command : {Command::Seek, Command::PlayAudio}) {
        SCOPED_TRACE(int(code(command)));
        DirectPlayer d;
        PlayPosition& position = d.player.playPosition;
        // The disc's end lies far beyond the range, so the range's own length is what counts here.
        position.discEndFrame = talv::msfFrames(70, 0, 0);
        // Two frames: one sector to play.
        position.playRange = {{0, 13, 25}, {0, 13, 27}};
        // The end address is derived from playRange, so it is computed again after each change of
        // the range and before sendRange.
        position.computeEndAddress();
        EXPECT_TRUE(position.sendRange(command));
        ASSERT_EQ(d.trace.size(), 1u);
        if (command == Command::PlayAudio) {
            EXPECT_EQ(d.playRequests().back().sectors, 1u);
        }
        // The sector count is the difference in frames less one: 27 - 25 - 1 = 1 was sent above,
        // while 26 - 25 - 1 = 0 leaves nothing to play. The refusal returns false, beeps once and
        // adds no record to the trace.
        position.playRange.end = {0, 13, 26};
        position.computeEndAddress();
        EXPECT_FALSE(position.sendRange(command));
        EXPECT_EQ(d.trace.size(), 1u);
        EXPECT_EQ(d.platform.beeps.size(), 1u);
    }
}

TEST(RequestForms, StopAndResumeClearTheAddressBytesButNotTheStatus)
{
    DirectPlayer d;
    Player& p = d.player;
    using rig_requests::RequestView;
    const std::vector<uint8_t> noAddress(8, 0);  // bytes 14-21
    // A play with a start and a length that are not zero fills bytes 14 to 21. Without it the
    // check for cleared bytes would prove nothing.
    p.driveCommands.sendPlayRequest(Command::PlayAudio, PlayStart{0, 2, 0}, 75 * 60 - 1);
    // Taken before the stop is sent, because last() then names the stop.
    uint8_t statusAfterPlay = RequestView{d.last()}.statusReturned();
    p.driveCommands.stopAudio();
    const TraceRecord& stop = d.last();
    EXPECT_EQ(stop.command, code(Command::StopAudio));
    EXPECT_EQ(stop.headerSent[protocol::header::STATUS_HIGH], statusAfterPlay);
    EXPECT_EQ(RequestView{stop}.headerBytes(protocol::header::PLAY_START, 8), noAddress);
    p.driveCommands.resumeAudio();
    EXPECT_EQ(d.requestCount(Command::ResumeAudio), 1u);
    for (const TraceRecord& r : d.requests(Command::ResumeAudio))
        EXPECT_EQ(RequestView{r}.headerBytes(protocol::header::PLAY_START, 8), noAddress);
}

// A driver that answers every request with a status word the test chooses.
struct FixedStatusDriver : DeviceDriver {
    uint16_t status = protocol::STATUS_WORD_DONE;
    // Writes the status word and leaves the control block as it was sent. The low byte of the word
    // is the error code, the high byte the status.
    void serveRequest(DosMemory& memory, uint32_t header) override { memory.write16(header + protocol::header::ERROR_CODE, status); }
};

TEST(RequestStatus, HighByteIsMaskedAndErrorsKeepTheirCode)
{
    // Of the high byte the bits 0x80 (error), 0x02 (busy) and 0x01 (done) are kept: 0x7F becomes 3
    // and 0x8C becomes 128. The low byte passes through as the error code, so 0x8C0F reports 15.
    struct Case {
        uint16_t word;
        int status;
        int error;  // the error code the request reports
    } cases[] = {
        {0x0300, 3, 0}, {0x0100, 1, 0}, {0x8102, 129, 2}, {0x0700, 3, 0}, {0x8C0F, 128, 15}, {0x7F00, 3, 0},
    };
    for (const Case& c : cases) {
        DirectPlayer d(SimulationDescription{});
        FixedStatusDriver driver;
        driver.status = c.word;
        d.useDriver(driver);
        RequestResult r = d.player.ioctlQueries.readDeviceStatus();
        EXPECT_EQ(r.status, c.status) << std::hex << c.word;
        EXPECT_EQ(r.error, c.error) << std::hex << c.word;
    }
}

TEST(RequestStatus, ErrorCodeOutlivesLaterSuccessAndFailuresStaySilentByDefault)
{
    DirectPlayer d(SimulationDescription{});
    FixedStatusDriver driver;
    d.useDriver(driver);
    // Error and done bits with code 2. The next word, 0x0100, is done without busy, which is what
    // idle() asks for.
    driver.status = 0x8102;
    d.player.ioctlQueries.readDeviceStatus();
    driver.status = 0x0100;
    EXPECT_TRUE(d.player.ioctlQueries.readDeviceStatus().idle());
    // The kept record of the last failure, which the drive probe reads.
    EXPECT_EQ(d.player.state.request.requestError, 2);
    // Column 2 is where the error line would start. It stays blank and the clock stays at 0,
    // because with errorReport off a failure neither draws nor waits.
    EXPECT_EQ(d.platform.screen().cell(0, 2, 2).character, ' ');
    EXPECT_EQ(d.platform.clock().now(), 0);
}

TEST(RequestStatus, LetterWithoutDriverFails)
{
    DirectPlayer d;
    d.player.mscdex.driveLetters[0] = 7;  // H: has no driver
    // No driver writes a status word for this letter, yet the result must count as failed, with
    // code 15.
    RequestResult r = d.player.ioctlQueries.readDeviceStatus();
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error, 15);
}

TEST(RequestStatus, ErrorLineNamesTheRequestForFourSeconds)
{
    VirtualDriveConfig off;
    off.faults.notReady = true;
    DirectPlayer d(oneDrive(off));
    // With the report on, the failing request itself draws the line, waits and clears it, so the
    // caller gets control back four seconds later.
    d.player.mscdex.errorReport = true;
    d.player.ioctlQueries.readDeviceStatus();
    std::string row;
    for (int c = 2; c <= 44; ++c) row += char(d.platform.screen().cell(0, 2, c).character);
    // The line is cleared again by the time the request returns.
    EXPECT_EQ(row, std::string(43, ' '));
    EXPECT_NEAR(d.platform.clock().now(), 4.0, 0.03);
}

TEST(RequestStatus, ErrorLineText)
{
    VirtualDriveConfig off;
    off.faults.notReady = true;
    DirectPlayer d(oneDrive(off));
    d.player.mscdex.errorReport = true;
    std::string shown;
    uint8_t colour = 0;
    // Read the line while the wait runs: the first idle after it is written.
    d.platform.checkpoint = [&] {
        if (!shown.empty()) return;
        for (int c = 1; c <= 80; ++c) shown += char(d.platform.screen().cell(0, 2, c).character);
        colour = d.platform.screen().cell(0, 2, 2).attribute;
    };
    d.player.ioctlQueries.readDeviceStatus();
    // The string starts at column 1, so index 1 is column 2. The values come from the failed
    // status read: error 2, control code 6, status 129 (0x81, error and done) and command 3, IOCTL
    // input.
    EXPECT_EQ(shown.substr(1, 43), "Error 2  Cmdb0 6  Stat 129  cmd 13  Cmd# 3 ");
    EXPECT_EQ(colour, 0x07);
}

TEST(RequestStatus, DollarKeyTogglesTheErrorLine)
{
    DirectPlayer d;
    MainLoop& loop = d.player.mainLoop;
    // The key is handed straight to dispatchKey, without the keyboard or a running loop. The
    // report is off in a new player, so the first "$" turns it on and the second off.
    d.player.state.input.keyCommand = "$";
    loop.dispatchKey();
    EXPECT_TRUE(d.player.mscdex.errorReport);
    d.player.state.input.keyCommand = "$";
    loop.dispatchKey();
    EXPECT_FALSE(d.player.mscdex.errorReport);
}

// The error line names the control code of the last control block: a stop
// or resume sends none and names 0, a play or seek leaves the last one.
TEST(RequestStatus, ErrorLineNamesTheLastControlBlock)
{
    struct Case {
        const char* name;
        std::function<void(Player&)> send;
        const char* shown;
    } cases[] = {
        {"stop", [](Player& p) { p.driveCommands.stopAudio(); }, "Error 2  Cmdb0 0  Stat 129  cmd 13  Cmd# 133 "},
        {"resume", [](Player& p) { p.driveCommands.resumeAudio(); }, "Error 2  Cmdb0 0  Stat 129  cmd 13  Cmd# 136 "},
        {"play", [](Player& p) { p.driveCommands.sendPlayRequest(Command::PlayAudio, {0, 2, 0}, 100); },
         "Error 2  Cmdb0 6  Stat 129  cmd 13  Cmd# 132 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectPlayer d(SimulationDescription{});
        FixedStatusDriver driver;
        // Makes the word 0x8102, hence error 2 and status 129 in each expected line.
        driver.status = protocol::STATUS_WORD_ERROR | protocol::STATUS_WORD_DONE | code(protocol::DriverError::NotReady);
        d.useDriver(driver);
        d.player.ioctlQueries.readDeviceStatus();  // control block 6, silently failed
        // Switched on after the preparing read, so that read draws no line and the one captured
        // belongs to the request under test.
        d.player.mscdex.errorReport = true;
        std::string shown;
        d.platform.checkpoint = [&] {
            if (!shown.empty()) return;
            for (int col = 1; col <= 80; ++col) shown += char(d.platform.screen().cell(0, 2, col).character);
        };
        c.send(d.player);
        // If no line was drawn the string is empty, and substr(1) below would throw.
        ASSERT_FALSE(shown.empty());
        // The expected texts differ in length, so just that many characters are compared. The
        // space at their end makes sure the command number stops there.
        EXPECT_EQ(shown.substr(1, std::string(c.shown).size()), c.shown);
    }
}

} // namespace
