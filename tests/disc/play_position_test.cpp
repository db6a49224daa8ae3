#include <gtest/gtest.h>

#include "rig/direct_player.h"
#include "rig/discs.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

// A player that has read its disc as the poll leaves it.
struct ReadDisc : DirectPlayer {
    explicit ReadDisc(VirtualDisc disc) : DirectPlayer(oneDrive(driveWith(std::move(disc))))
    {
        Player& p = player;
        p.tableOfContents.readDiscInfo();
        p.tableOfContents.buildTrackTable();
        PlayPosition& pos = p.playPosition;
        pos.discSeconds = int16_t(p.tableOfContents.leadOut.minute * 60 + p.tableOfContents.leadOut.second);
        pos.discEndFrame = int32_t(pos.discSeconds) * 75 + p.tableOfContents.leadOut.frame - 1;
        pos.discRange = {p.tableOfContents.trackTable[size_t(p.tableOfContents.lowestTrack)].start, p.tableOfContents.leadOut};
        pos.resetPlayRange();
        p.discLoading.discReady = 1;
        trace.clear();
    }
    const TraceRecord& lastPlay() const
    {
        for (auto it = trace.rbegin(); it != trace.rend(); ++it)
            if (it->command == code(Command::PlayAudio)) return *it;
        throw std::runtime_error("no play request");
    }
    // Start byte triple and length of the last play request.
    std::array<int, 4> sentStart() const
    {
        const auto& h = lastPlay().headerSent;
        return {h[14], h[15], h[16], h[17]};
    }
    int32_t sentLength() const
    {
        const auto& h = lastPlay().headerSent;
        return int32_t(h[18] | h[19] << 8 | h[20] << 16 | h[21] << 24);
    }
};

VirtualDisc sixtyMinuteDisc() { return makeDisc({{0, 2, 0}, {20, 0, 0}, {40, 0, 0}}, {60, 0, 0}); }

TEST(PlayRange, WholeDiscInRedBookAndHsg)
{
    const int32_t discEnd = 60 * 60 * 75 - 1;
    for (int mode : {1, 0}) {
        ReadDisc d(sixtyMinuteDisc());
        d.player.mscdex.addressingMode = protocol::AddressingMode(mode);
        d.player.playPosition.playRangeNow();
        const rig_requests::PlayRequest play = d.playRequests().back();
        EXPECT_EQ(play.startFrame, 150u);
        EXPECT_EQ(d.player.playPosition.playEndAddress, discEnd - 33 - (mode ? 0 : 150));
        EXPECT_EQ(d.sentLength(), discEnd - 33 - 150 - 1);
        EXPECT_EQ(d.sentStart(), (std::array<int, 4>{0, mode ? 2 : 0, 0, 0}));
        EXPECT_EQ(d.lastPlay().headerSent[13], mode);
        // The stop comes first, and the drive really plays.
        EXPECT_EQ(d.trace.front().command, code(Command::StopAudio));
        EXPECT_TRUE(d.drive().playing());
        EXPECT_TRUE(protocol::requestPlaying(d.player.mscdex.requestStatus));
    }
}

TEST(PlayRange, EndNearTheLeadOutIsPulledBack)
{
    ReadDisc d(sixtyMinuteDisc());
    PlayPosition& pos = d.player.playPosition;
    pos.playRange.start = {30, 0, 0};
    pos.playRange.end = {59, 59, 65};  // ten frames before the lead-out
    pos.playRangeNow();
    EXPECT_EQ(d.player.playPosition.playEndAddress, 60 * 60 * 75 - 34);
}

TEST(PlayRange, HsgStartInTheLeadInBecomesSectorZero)
{
    ReadDisc d(sixtyMinuteDisc());
    d.player.mscdex.addressingMode = protocol::AddressingMode::Hsg;
    PlayPosition& pos = d.player.playPosition;
    pos.playRange.start = {0, 1, 50};
    pos.computeEndAddress();
    int32_t start = PlayPosition::msfToFrames(pos.playRange.start);
    PlayStart bytes = pos.convertAddresses(start);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(bytes.low | bytes.middle | bytes.high, 0);
}

TEST(PlayRange, HsgStartBytesAreTheSectorNumber)
{
    ReadDisc d(sixtyMinuteDisc());
    d.player.mscdex.addressingMode = protocol::AddressingMode::Hsg;
    PlayPosition& pos = d.player.playPosition;
    pos.playRange.start = {40, 0, 0};  // sector 180000 - 150 = 179850 = 0x02BE8A
    pos.playRangeNow();
    EXPECT_EQ(d.sentStart(), (std::array<int, 4>{0x8A, 0xBE, 0x02, 0}));
}

TEST(PlayRange, TrackRangesLeaveDataTracksOut)
{
    struct Case {
        const char* name;
        VirtualDisc disc;
        int first, last;
        int playFirst, playLast;  // 0: refused
    } cases[] = {
        {"data track 1", makeDisc({{0, 2, 0, 0x41}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0}}, {20, 0, 0}), 1, 4, 2, 4},
        {"data track last", makeDisc({{0, 2, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0, 0x41}}, {20, 0, 0}), 2, 4, 2, 3},
        {"data after first", makeDisc({{0, 2, 0}, {5, 0, 0, 0x41}, {10, 0, 0}, {15, 0, 0}}, {20, 0, 0}), 1, 4, 1, 1},
        {"only data left", makeDisc({{0, 2, 0}, {5, 0, 0, 0x41}, {10, 0, 0, 0x41}}, {20, 0, 0}), 2, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadDisc d(c.disc);
        PlayPosition& pos = d.player.playPosition;
        pos.trackRangeFirst = int16_t(c.first);
        pos.trackRangeLast = int16_t(c.last);
        pos.playTrackRange();
        if (c.playFirst == 0) {
            EXPECT_TRUE(d.trace.empty());
            EXPECT_EQ(d.platform.beeps.size(), 1u);
            continue;
        }
        const auto& rows = d.player.tableOfContents.trackTable;
        EXPECT_EQ(pos.playRange.start, rows[size_t(c.playFirst)].start);
        EXPECT_EQ(pos.playRange.end, rows[size_t(c.playLast + 1)].start);
    }
}

TEST(PlayRange, AudioOnlyDiscMakesNoEmptinessTest)
{
    ReadDisc d(sixtyMinuteDisc());
    PlayPosition& pos = d.player.playPosition;
    pos.trackRangeFirst = 3;
    pos.trackRangeLast = 1;
    pos.playTrackRange();
    // The drive is stopped, then the backwards range is refused.
    EXPECT_EQ(d.trace.front().command, code(Command::StopAudio));
    EXPECT_EQ(d.requestCount(Command::PlayAudio), 0u);
    EXPECT_EQ(d.platform.beeps.size(), 1u);
}

TEST(PlayRange, SeekKeepsTheLastEndAddress)
{
    ReadDisc d(sixtyMinuteDisc());
    PlayPosition& pos = d.player.playPosition;
    pos.playRangeNow();
    int32_t end = d.player.playPosition.playEndAddress;
    pos.playRange.start = {20, 0, 0};
    pos.playRange.end = {20, 0, 1};  // not looked at by a seek
    pos.seekToRangeStart();
    EXPECT_EQ(d.player.playPosition.playEndAddress, end);
    EXPECT_EQ(d.last().command, code(Command::Seek));
    EXPECT_EQ(d.last().headerSent[20], 0);
    EXPECT_EQ(d.last().headerSent[21], 0);
    EXPECT_EQ(d.last().headerSent[22], 20);
    EXPECT_FALSE(d.drive().playing());
    EXPECT_EQ(d.drive().headFrame(), talv::msfFrames(20, 0, 0));
}

TEST(PlayStart, WaitDependsOnTheDriveType)
{
    struct Case {
        int type;
        double seconds;
    } cases[] = {{0, 0.3}, {2, 0.3}, {3, 1.0}, {4, 1.0}, {5, 0.5}, {6, 0.3}};
    for (const Case& c : cases) {
        ReadDisc d(sixtyMinuteDisc());
        d.player.ioctlQueries.driveModel.type = int16_t(c.type);
        double t0 = d.platform.clock().now();
        d.player.playPosition.waitForPlayStart();
        EXPECT_NEAR(d.platform.clock().now() - t0, c.seconds, 0.05) << c.type;
        EXPECT_EQ(d.last().blockSent[0], code(IoctlInput::DeviceStatus));
    }
}

TEST(PlayStart, KeysTypedDuringTheWaitAreDiscarded)
{
    ReadDisc d(sixtyMinuteDisc());
    d.platform.type(0.1, "x");
    d.player.playPosition.waitForPlayStart();
    EXPECT_FALSE(d.platform.keyPending());
    EXPECT_EQ(d.platform.keysLeft(), 0u);
}

TEST(ClockWaits, MidnightEndsAWaitAtOnce)
{
    VirtualPlatform platform(86400 - 0.05);
    Player p(platform);
    p.playPosition.waitOneSecond();
    EXPECT_LT(platform.clock().now(), 0.1);
    VirtualPlatform later(3600);
    Player q(later);
    q.playPosition.waitOneSecond();
    EXPECT_NEAR(later.clock().now(), 1.0, 0.02);
    q.playPosition.waitShort();
    EXPECT_NEAR(later.clock().now(), 1.4, 0.02);
}

TEST(Position, ReportsOfOtherModesAreSkippedAndMarked)
{
    for (int adr : {2, 3}) {
        VirtualDriveConfig c = driveWith(sixtyMinuteDisc());
        c.faults.otherAdrReads = 2;
        c.faults.otherAdr = uint8_t(adr);
        DirectPlayer d(oneDrive(c));
        d.player.playPosition.readPosition();
        EXPECT_EQ(d.requestCount(IoctlInput::QChannel), 3u);
        EXPECT_EQ(d.player.ioctlQueries.qChannel[protocol::block::Q_CONTROL_ADR] & protocol::ADR_MASK, protocol::ADR_POSITION);
        const TextScreen::Cell& mark = d.platform.screen().cell(0, RULER_ROW, adr == 2 ? 80 : 79);
        EXPECT_EQ(mark.character, 240);
        EXPECT_EQ(mark.attribute, 0x08);
    }
}

TEST(Position, DriveThatNeverReportsAPositionIsAsked101Times)
{
    VirtualDriveConfig c = driveWith(sixtyMinuteDisc());
    c.faults.otherAdrReads = 1000;
    DirectPlayer d(oneDrive(c));
    d.player.playPosition.readPosition();
    EXPECT_EQ(d.requestCount(IoctlInput::QChannel), 101u);
}

TEST(Position, FailedReadKeepsTheLastPosition)
{
    VirtualDriveConfig c = driveWith(sixtyMinuteDisc());
    DirectPlayer d(oneDrive(c));
    d.player.playPosition.readPosition();
    auto before = d.player.ioctlQueries.qChannel;
    d.drive().setPowered(false);
    d.player.playPosition.readPosition();
    EXPECT_EQ(d.requestCount(IoctlInput::QChannel), 2u);
    EXPECT_TRUE(protocol::requestFailed(d.player.mscdex.requestStatus));
    EXPECT_EQ(d.player.ioctlQueries.qChannel, before);
}

} // namespace
