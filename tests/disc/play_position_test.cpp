#include <gtest/gtest.h>

#include <algorithm>

#include "rig/direct_player.h"
#include "rig/discs.h"
#include "rig/rig.h"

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
        pos.discSeconds = int16_t(p.state.disc.leadOut.minute * 60 + p.state.disc.leadOut.second);
        pos.discEndFrame = int32_t(pos.discSeconds) * 75 + p.state.disc.leadOut.frame - 1;
        pos.discRange = {p.state.disc.trackTable[size_t(p.state.disc.lowestTrack)].start, p.state.disc.leadOut};
        pos.resetPlayRange();
        p.state.loading.discReady = 1;
        trace.clear();
    }
    rig_requests::RequestView lastPlay() const
    {
        auto play = rig_requests::lastOf(trace, Command::PlayAudio);
        if (!play) throw std::runtime_error("no play request");
        return *play;
    }
    // The four start bytes of the last play request.
    std::vector<uint8_t> sentStart() const { return lastPlay().headerBytes(protocol::header::PLAY_START, 4); }
};

// Where a track of a test disc starts; past the last track, the lead-out.
uint32_t startOfTrack(const VirtualDisc& disc, int track)
{
    return size_t(track) <= disc.tracks.size() ? disc.tracks[size_t(track - 1)].start : disc.leadOut;
}

VirtualDisc sixtyMinuteDisc() { return makeDisc({{0, 2, 0}, {20, 0, 0}, {40, 0, 0}}, {60, 0, 0}); }

TEST(PlayRange, WholeDiscInRedBookAndHsg)
{
    const uint32_t discEnd = 60 * 60 * 75 - 1;
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode ? "Red Book" : "HSG");
        ReadDisc d(sixtyMinuteDisc());
        d.player.mscdex.addressingMode = protocol::AddressingMode(mode);
        d.player.playPosition.playRangeNow();
        const rig_requests::PlayRequest play = d.playRequests().back();
        EXPECT_EQ(play.startFrame, 150u);
        EXPECT_EQ(play.endFrame(), discEnd - 33);
        EXPECT_EQ(d.lastPlay().headerDword(protocol::header::PLAY_SECTORS), discEnd - 33 - 150 - 1);
        EXPECT_EQ(d.sentStart(), (std::vector<uint8_t>{0, uint8_t(mode ? 2 : 0), 0, 0}));
        EXPECT_EQ(d.lastPlay().addressingMode(), protocol::AddressingMode(mode));
        // The stop comes first, and the drive really plays.
        EXPECT_EQ(d.trace.front().command, code(Command::StopAudio));
        EXPECT_TRUE(d.drive().playing());
        EXPECT_TRUE(protocol::requestPlaying(d.lastStatus()));
    }
}

TEST(PlayRange, EndNearTheLeadOutIsPulledBack)
{
    ReadDisc d(sixtyMinuteDisc());
    PlayPosition& pos = d.player.playPosition;
    pos.playRange.start = {30, 0, 0};
    pos.playRange.end = {59, 59, 65};  // ten frames before the lead-out
    pos.playRangeNow();
    EXPECT_EQ(d.playRequests().back().endFrame(), 60u * 60 * 75 - 34);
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
    EXPECT_EQ(d.sentStart(), (std::vector<uint8_t>{0x8A, 0xBE, 0x02, 0}));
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
        pos.playTrackRange(int16_t(c.first), int16_t(c.last));
        if (c.playFirst == 0) {
            EXPECT_TRUE(d.trace.empty());
            EXPECT_EQ(d.platform.beeps.size(), 1u);
            continue;
        }
        // From the first track's start to the next one's after the last,
        // held back from the lead-out.
        const rig_requests::PlayRequest play = d.playRequests().back();
        EXPECT_EQ(play.startFrame, startOfTrack(c.disc, c.playFirst));
        EXPECT_EQ(play.endFrame(), std::min(startOfTrack(c.disc, c.playLast + 1), c.disc.leadOut - 34));
    }
}

TEST(PlayRange, AudioOnlyDiscMakesNoEmptinessTest)
{
    ReadDisc d(sixtyMinuteDisc());
    PlayPosition& pos = d.player.playPosition;
    pos.playTrackRange(3, 1);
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
    const uint32_t end = d.playRequests().back().endFrame();
    pos.playRange.start = {20, 0, 0};
    pos.playRange.end = {20, 0, 1};  // not looked at by a seek
    pos.seekToRangeStart();
    // Its own end would leave no sector: the seek goes out on the kept one.
    EXPECT_EQ(d.player.playPosition.playEndAddress, int32_t(end));
    EXPECT_TRUE(d.platform.beeps.empty());
    EXPECT_EQ(d.last().command, code(Command::Seek));
    EXPECT_EQ(rig_requests::RequestView{d.last()}.headerBytes(protocol::header::SEEK_START, 3),
              (std::vector<uint8_t>{0, 0, 20}));
    EXPECT_FALSE(d.drive().playing());
    EXPECT_EQ(d.drive().headFrame(), talv::msfFrames(20, 0, 0));
}

// A seek is checked against the disc, not against where the last play
// ended: after a play of one track it reaches past that track, and in HSG
// mode seek after seek lands on the same sector.
TEST(PlayRange, SeekReachesPastTheLastPlayInEitherMode)
{
    for (auto mode : {protocol::AddressingMode::RedBook, protocol::AddressingMode::Hsg}) {
        SCOPED_TRACE(int(mode));
        ReadDisc d(sixtyMinuteDisc());
        d.player.mscdex.addressingMode = mode;
        PlayPosition& pos = d.player.playPosition;
        pos.playRange = {{10, 0, 0}, {12, 0, 0}};  // the play of one short range
        pos.playRangeNow();
        const int32_t keptEnd = pos.playEndAddress;
        for (int minute : {40, 41, 59}) {
            SCOPED_TRACE(minute);
            pos.playRange.start = {int16_t(minute), 0, 0};
            pos.seekToRangeStart();
            EXPECT_TRUE(d.platform.beeps.empty());
            EXPECT_EQ(d.last().command, code(Command::Seek));
            EXPECT_EQ(rig_requests::decodePlay(d.last()).startFrame, talv::msfFrames(minute, 0, 0));
            EXPECT_EQ(d.drive().headFrame(), talv::msfFrames(minute, 0, 0));
            EXPECT_FALSE(d.drive().playing());
            EXPECT_EQ(pos.playEndAddress, keptEnd);
        }
        // Only a start at the very end of the disc is refused.
        const size_t requests = d.trace.size();
        pos.playRange.start = {59, 59, 74};
        pos.seekToRangeStart();
        EXPECT_EQ(d.platform.beeps.size(), 1u);
        EXPECT_EQ(d.trace.size(), requests + 1);  // the stop alone
    }
}

TEST(PlayStart, WaitDependsOnTheDriveType)
{
    struct Case {
        int type;
        double seconds;
    } cases[] = {{0, 0.3}, {2, 0.3}, {3, 1.0}, {4, 1.0}, {5, 0.5}, {6, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ReadDisc d(sixtyMinuteDisc());
        d.player.state.report.model.type = int16_t(c.type);
        double t0 = d.platform.clock().now();
        d.player.playPosition.waitForPlayStart();
        EXPECT_NEAR(d.platform.clock().now() - t0, c.seconds, 0.05);
        EXPECT_TRUE(rig_requests::RequestView{d.last()}.is(IoctlInput::DeviceStatus));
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

TEST(Position, ReportsOfOtherModesAreSkippedAndMarked)
{
    for (int adr : {2, 3}) {
        SCOPED_TRACE(adr);
        VirtualDriveConfig c = driveWith(sixtyMinuteDisc());
        c.faults.otherAdrReads = 2;
        c.faults.otherAdr = uint8_t(adr);
        DirectPlayer d(oneDrive(c));
        d.player.playPosition.readPosition();
        EXPECT_EQ(d.requestCount(IoctlInput::QChannel), 3u);
        ASSERT_TRUE(d.lastQReport());
        EXPECT_EQ(d.lastQReport()->adr(), protocol::ADR_POSITION);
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
    const PositionReport before = d.player.ioctlQueries.qChannel();
    d.drive().setPowered(false);
    d.player.playPosition.readPosition();
    EXPECT_EQ(d.requestCount(IoctlInput::QChannel), 2u);
    EXPECT_TRUE(protocol::requestFailed(d.lastStatus()));
    // The player's copy of the report is what the clock is drawn from.
    EXPECT_EQ(d.player.ioctlQueries.qChannel(), before);
}

TEST(Position, CatalogueAndIsrcReportsNeverShowAsAPosition)
{
    // The drive lays the catalogue number and the playing track's ISRC over
    // the position at fixed frames of every hundred; the player asks on
    // whole seconds, which land on those frames again and again.
    VirtualDisc disc = sixtyMinuteDisc();
    disc.catalogue = "4006381333931";
    disc.isrcs = {"USTV19600001", "USTV19600002", "USTV19600003"};
    Rig rig;
    rig.load(oneDrive(driveWith(disc)));
    const IoctlQueries& queries = rig.player.ioctlQueries;
    std::string wrong;
    auto checkShown = [&] {
        const PositionReport& q = queries.qChannel();
        const int controlAdr = q.control | q.adr;
        if (controlAdr == 0 || !wrong.empty()) return !wrong.empty();
        const uint32_t discFrame = msfFrames(uint32_t(q.discTime.minute), uint32_t(q.discTime.second), uint32_t(q.discTime.frame));
        const int track = q.track.value();
        const bool onDisc = discFrame >= disc.tracks.front().start && discFrame < disc.leadOut;
        const bool sameTrack = track >= 1 && track <= 3 && disc.trackIndexAt(discFrame) == track - 1;
        const uint32_t trackFrame = msfFrames(uint32_t(q.trackTime.minute), uint32_t(q.trackTime.second), uint32_t(q.trackTime.frame));
        const bool sameTime = sameTrack && discFrame - disc.tracks[size_t(track - 1)].start == trackFrame;
        if (q.adr != protocol::ADR_POSITION || !onDisc || !sameTime)
            wrong = "the player holds the report " + std::to_string(controlAdr) + " " + std::to_string(track) +
                    " at disc frame " + std::to_string(discFrame);
        return !wrong.empty();
    };
    rig.runUntil(checkShown, 3600);
    EXPECT_EQ(wrong, "");

    // Asked again, the drive has moved on a frame: never two reads within
    // one frame of the drive's, so a code is not read back a hundred times.
    size_t codes = 0, positions = 0, hastyRetries = 0;
    double lastCodeAt = -1;
    for (const TraceRecord& r : rig.trace) {
        rig_requests::RequestView v{r};
        if (!v.is(IoctlInput::QChannel) || v.failed()) continue;
        if (lastCodeAt >= 0 && r.timeOfDay - lastCodeAt < 1.0 / 75) ++hastyRetries;
        const int adr = rig_requests::decodeQReport(r).adr();
        lastCodeAt = adr == protocol::ADR_POSITION ? -1 : r.timeOfDay;
        ++(adr == protocol::ADR_POSITION ? positions : codes);
    }
    EXPECT_EQ(hastyRetries, 0u);
    EXPECT_GT(codes, 100u);
    EXPECT_GT(positions, 3000u);
}

} // namespace
