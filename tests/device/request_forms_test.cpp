#include <gtest/gtest.h>

#include <functional>

#include "rig/direct_player.h"
#include "rig/discs.h"

namespace {

// The far address of the transfer buffer as the header carries it.
constexpr uint8_t TRANSFER_OFFSET_LO = TRANSFER_BUFFER_OFFSET & 255, TRANSFER_OFFSET_HI = TRANSFER_BUFFER_OFFSET >> 8;
constexpr uint8_t SEGMENT_LO = REQUEST_SEGMENT & 255, SEGMENT_HI = REQUEST_SEGMENT >> 8;

std::array<uint8_t, 28> ioctlHeader(uint8_t command, uint16_t count, uint8_t mode = 1)
{
    std::array<uint8_t, 28> h{};
    h[0] = 13;
    h[2] = command;
    h[13] = mode;
    h[14] = TRANSFER_OFFSET_LO;
    h[15] = TRANSFER_OFFSET_HI;
    h[16] = SEGMENT_LO;
    h[17] = SEGMENT_HI;
    h[18] = uint8_t(count);
    h[19] = uint8_t(count >> 8);
    return h;
}

struct IoctlCase {
    const char* name;
    std::function<void(Player&)> send;
    uint8_t command;
    uint8_t controlCode;
    int byte1;  // -1: whatever controlByte1 last held
    uint16_t count;
};

TEST(RequestForms, EveryIoctlRequestCarriesItsHeaderAndControlBlock)
{
    const IoctlCase cases[] = {
        {"q channel", [](Player& p) { p.queries.readQChannel(); }, 3, 12, 11, 11},
        {"device status", [](Player& p) { p.queries.readDeviceStatus(); }, 3, 6, -1, 5},
        {"media changed", [](Player& p) { p.queries.readMediaChanged(); }, 3, 9, 2, 2},
        {"drive bytes", [](Player& p) { p.queries.readDriveBytes(); }, 3, 5, -1, 130},
        {"disc info", [](Player& p) { p.disc.readDiscInfo(); }, 3, 10, -1, 7},
        {"track info", [](Player& p) { p.disc.readTrackInfo(7); }, 3, 11, 7, 7},
        {"eject", [](Player& p) { p.commands.requestEject(); }, 12, 0, -1, 1},
        {"lock", [](Player& p) { p.commands.lockDoor(); }, 12, 1, 1, 2},
        {"unlock", [](Player& p) { p.commands.unlockDoor(); }, 12, 1, 0, 2},
        {"close tray", [](Player& p) { p.commands.closeTray(); }, 12, 5, -1, 1},
    };
    for (const IoctlCase& c : cases) {
        SCOPED_TRACE(c.name);
        DirectPlayer d;
        d.player.device.controlByte1 = 0x5A;
        c.send(d.player);
        ASSERT_FALSE(d.trace.empty());
        const TraceRecord& r = d.trace.front();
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
    d.player.queries.readDriveBytes();
    const TraceRecord& r = d.last();
    for (int i = 2; i <= 52; ++i) EXPECT_EQ(r.blockSent[size_t(i)], '?') << i;
    EXPECT_EQ(r.blockSent[53], '*');
}

TEST(RequestForms, ChannelRequestSendsLowBytesOfEveryPair)
{
    DirectPlayer d;
    Player& p = d.player;
    p.config.leftVolume = 300;
    p.config.rightVolume = 64;
    p.commands.resetChannels();
    p.commands.setAudioChannels();
    const TraceRecord& r = d.last();
    EXPECT_EQ(r.headerSent, ioctlHeader(12, 9));
    EXPECT_EQ(std::vector<uint8_t>(r.blockSent.begin(), r.blockSent.end()),
              (std::vector<uint8_t>{3, 0, 44, 1, 64, 2, 44, 3, 44}));
    const auto& kept = d.drive().channelSettings();
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), (std::vector<uint8_t>{0, 44, 1, 64, 2, 44, 3, 44}));
}

TEST(RequestForms, ChannelModesSetTheFirstTwoOutputs)
{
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
        p.config.leftVolume = 200;
        p.config.rightVolume = 100;
        p.commands.resetChannels();
        p.channels.channelMode = int16_t(c.mode);
        p.commands.applyChannelMode();
        std::array<uint8_t, 8> sent{};
        std::copy(d.last().blockSent.begin() + 1, d.last().blockSent.end(), sent.begin());
        EXPECT_EQ(sent, c.sent) << "mode " << c.mode;
    }
}

TEST(RequestForms, MuteKeepsTheInputsOfASwappedSetting)
{
    DirectPlayer d;
    Player& p = d.player;
    p.commands.resetChannels();
    p.channels.channelMode = 6;
    p.commands.applyChannelMode();
    p.channels.channelMode = 3;
    p.commands.applyChannelMode();
    const auto& b = d.last().blockSent;
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(b[4], 0);
}

// A play or seek request over frame addresses as the play-range code leaves them.
void sendPlay(Player& p, int command, int32_t start, int32_t end, int minute, int second, int frame)
{
    p.device.commandCode = int16_t(command);
    p.commands.playStartAddress = start;
    p.commands.playEndAddress = end;
    p.commands.playStartMinute = int16_t(minute);
    p.commands.playStartSecond = int16_t(second);
    p.commands.playStartFrame = int16_t(frame);
    p.commands.sendPlayRequest();
}

TEST(RequestForms, PlayAndSeekCarryStartAndLength)
{
    DirectPlayer d;
    Player& p = d.player;
    p.queries.readDeviceStatus();  // leaves a status high byte behind
    int32_t start = (1 * 60 + 2) * 75 + 3;
    sendPlay(p, 132, start, start + 301, 1, 2, 3);
    const TraceRecord& play = d.last();
    EXPECT_EQ(play.command, 132);
    EXPECT_EQ(play.headerSent[0], 13);
    EXPECT_EQ(play.headerSent[1], 0);
    EXPECT_EQ(play.headerSent[3], 0);
    // The high status byte is left as the last request returned it.
    EXPECT_EQ(play.headerSent[4], d.trace[0].headerReturned[4]);
    EXPECT_EQ(play.headerSent[13], 1);
    EXPECT_EQ(std::vector<uint8_t>(play.headerSent.begin() + 14, play.headerSent.begin() + 22),
              (std::vector<uint8_t>{3, 2, 1, 0, 44, 1, 0, 0}));
    EXPECT_EQ(p.commands.playLength, 300);

    sendPlay(p, 131, start, start + 301, 1, 2, 3);
    const TraceRecord& seek = d.last();
    EXPECT_EQ(seek.command, 131);
    EXPECT_EQ(std::vector<uint8_t>(seek.headerSent.begin() + 14, seek.headerSent.begin() + 24),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 3, 2, 1, 0}));
}

TEST(RequestForms, RangeOfLessThanTwoSectorsBeepsAndSendsNothing)
{
    for (int command : {131, 132}) {
        DirectPlayer d;
        sendPlay(d.player, command, 1000, 1002, 0, 13, 25);
        EXPECT_EQ(d.trace.size(), 1u);
        EXPECT_EQ(d.player.commands.playLength, 1);
        sendPlay(d.player, command, 1000, 1001, 0, 13, 25);
        EXPECT_EQ(d.trace.size(), 1u) << command;
        EXPECT_EQ(d.platform.beeps.size(), 1u) << command;
    }
}

TEST(RequestForms, StopAndResumeClearTheAddressBytesButNotTheStatus)
{
    DirectPlayer d;
    Player& p = d.player;
    sendPlay(p, 132, 150, 150 + 75 * 60, 0, 2, 0);
    uint8_t statusAfterPlay = d.last().headerReturned[4];
    p.commands.stopAudio();
    const TraceRecord& stop = d.last();
    EXPECT_EQ(stop.command, 133);
    EXPECT_EQ(stop.headerSent[4], statusAfterPlay);
    for (int i = 14; i <= 21; ++i) EXPECT_EQ(stop.headerSent[size_t(i)], 0) << i;
    EXPECT_EQ(p.device.controlCode, 0);
    p.commands.resumeAudio();
    auto resumes = std::count_if(d.trace.begin(), d.trace.end(), [](const TraceRecord& r) { return r.command == 136; });
    EXPECT_EQ(resumes, 1);
    for (const TraceRecord& r : d.trace) {
        if (r.command != 136) continue;
        for (int i = 14; i <= 21; ++i) EXPECT_EQ(r.headerSent[size_t(i)], 0) << i;
    }
}

// A driver that answers every request with a status word the test chooses.
struct FixedStatusDriver : DeviceDriver {
    uint16_t status = protocol::STATUS_WORD_DONE;
    void serveRequest(DosMemory& memory, uint32_t header) override { memory.write16(header + 3, status); }
};

TEST(RequestStatus, HighByteIsMaskedAndErrorsKeepTheirCode)
{
    struct Case {
        uint16_t word;
        int status;
        int error;  // requestError afterwards
    } cases[] = {
        {0x0300, 3, 0}, {0x0100, 1, 0}, {0x8102, 129, 2}, {0x0700, 3, 0}, {0x8C0F, 128, 15}, {0x7F00, 3, 0},
    };
    for (const Case& c : cases) {
        DirectPlayer d(SimulationDescription{});
        FixedStatusDriver driver;
        driver.status = c.word;
        d.useDriver(driver);
        d.player.queries.readDeviceStatus();
        EXPECT_EQ(d.player.device.requestStatus, c.status) << std::hex << c.word;
        EXPECT_EQ(d.player.device.requestError, c.error) << std::hex << c.word;
    }
}

TEST(RequestStatus, ErrorCodeOutlivesLaterSuccessAndFailuresStaySilentByDefault)
{
    DirectPlayer d(SimulationDescription{});
    FixedStatusDriver driver;
    d.useDriver(driver);
    driver.status = 0x8102;
    d.player.queries.readDeviceStatus();
    driver.status = 0x0100;
    d.player.queries.readDeviceStatus();
    EXPECT_EQ(d.player.device.requestStatus, 1);
    EXPECT_EQ(d.player.device.requestError, 2);
    EXPECT_EQ(d.platform.screen().cell(0, 2, 2).character, ' ');
    EXPECT_EQ(d.platform.clock().now(), 0);
}

TEST(RequestStatus, LetterWithoutDriverFails)
{
    DirectPlayer d;
    d.player.device.driveLetters[0] = 7;  // H: has no driver
    d.player.queries.readDeviceStatus();
    EXPECT_GT(d.player.device.requestStatus, 3);
    EXPECT_EQ(d.player.device.requestError, 15);
}

TEST(RequestStatus, ErrorLineNamesTheRequestForFourSeconds)
{
    VirtualDriveConfig off;
    off.faults.notReady = true;
    DirectPlayer d(oneDrive(off));
    d.player.device.errorReport = YES;
    d.player.queries.readDeviceStatus();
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
    d.player.device.errorReport = YES;
    std::string shown;
    uint8_t colour = 0;
    // Read the line while the wait runs: the first idle after it is written.
    d.platform.checkpoint = [&] {
        if (!shown.empty()) return;
        for (int c = 1; c <= 80; ++c) shown += char(d.platform.screen().cell(0, 2, c).character);
        colour = d.platform.screen().cell(0, 2, 2).attribute;
    };
    d.player.queries.readDeviceStatus();
    EXPECT_EQ(shown.substr(1, 43), "Error 2  Cmdb0 6  Stat 129  cmd 13  Cmd# 3 ");
    EXPECT_EQ(colour, 0x07);
}

TEST(RequestStatus, DollarKeyTogglesTheErrorLine)
{
    DirectPlayer d;
    MainLoop& loop = d.player.loop;
    d.player.keys.keyCommand = "$";
    loop.dispatchKey();
    EXPECT_EQ(d.player.device.errorReport, YES);
    d.player.keys.keyCommand = "$";
    loop.dispatchKey();
    EXPECT_EQ(d.player.device.errorReport, NO);
    d.player.device.errorReport = 5;  // anything but true becomes true
    d.player.device.toggleErrorReport();
    EXPECT_EQ(d.player.device.errorReport, YES);
}

} // namespace
