/*
 * Runs the player's table of contents code against simulated discs and checks the track table it
 * leaves in the player's disc state. Disc info has to be read before the table is built, since the
 * number of tracks and the lead-out come from it. Results are then checked in three places: the
 * disc state, the trace of driver requests and the cells of the text screen. Two tests make the
 * simulated drive fail a set number of requests to pin down the retry and the early stop.
 */
#include <gtest/gtest.h>

#include "rig/direct_player.h"
#include "rig/discs.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

// Reads the disc as the poll does: disc info, status, then the table.
void readTable(DirectPlayer& d)
{
    d.player.tableOfContents.readDiscInfo();
    d.player.ioctlQueries.readDeviceStatus();
    d.player.tableOfContents.buildTrackTable();
}

TEST(TrackTable, AudioAndDataTracksAreClassified)
{
    // The four track numbers are 1-based, and 0 means the disc has no track of that kind. Control
    // 0x41 marks a data track, and the default leaves it audio.
    struct Case {
        const char* name;
        VirtualDisc disc;
        bool hasAudio, hasData;
        int firstAudio, lastAudio, firstData, lastData;
    } cases[] = {
        {"audio only", makeDisc({{0, 2, 0}, {4, 10, 37}, {9, 0, 0}}, {20, 0, 0}), true, false, 1, 3, 0, 0},
        {"data first", makeDisc({{0, 2, 0, 0x41}, {10, 0, 0}, {15, 0, 0}}, {20, 0, 0}), true, true, 2, 3, 1, 1},
        {"data last", makeDisc({{0, 2, 0}, {4, 0, 0}, {15, 0, 0, 0x41}}, {20, 0, 0}), true, true, 1, 2, 3, 3},
        {"data only", makeDisc({{0, 2, 0, 0x41}}, {20, 0, 0}), false, true, 0, 0, 1, 1},
        // Data bit with pre-emphasis or four channels counts as audio.
        {"odd controls", makeDisc({{0, 2, 0, 0x51}, {4, 0, 0, 0xC1}}, {20, 0, 0}), true, false, 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each disc, so no track numbers carry over from the case before.
        DirectPlayer d(oneDrive(driveWith(c.disc)));
        readTable(d);
        const DiscState& t = d.player.state.disc;
        EXPECT_EQ(t.discHasAudio, c.hasAudio);
        EXPECT_EQ(t.discHasData, c.hasData);
        EXPECT_EQ(t.firstAudioTrack, c.firstAudio);
        EXPECT_EQ(t.lastAudioTrack, c.lastAudio);
        EXPECT_EQ(t.firstDataTrack, c.firstData);
        EXPECT_EQ(t.lastDataTrack, c.lastData);
    }
}

TEST(TrackTable, LengthsIgnoreFramesAndScaleIn16Bits)
{
    // The last track is 3300 s long: ten times that does not fit 16 bits.
    DirectPlayer d(oneDrive(driveWith(makeDisc({{0, 2, 0}, {4, 10, 37}, {10, 0, 74}}, {65, 0, 0}))));
    readTable(d);
    const auto& rows = d.player.state.disc.trackTable;
    // 4:10 less 0:02 is 250 - 2 = 248 s; the 37 frames of the next start are dropped.
    EXPECT_EQ(rows[1].lengthSeconds, 248);
    EXPECT_EQ(rows[1].scaledLength, 33);
    EXPECT_EQ(rows[2].lengthSeconds, 350);
    EXPECT_EQ(rows[3].lengthSeconds, 3300);
    // 3300 * 10 = 33000 passes 32767 and wraps to -32536 in a signed 16-bit value, so the scaled
    // length can't come out positive.
    EXPECT_LE(rows[3].scaledLength, 0);
    EXPECT_EQ(rows[4].start, (MsfTime{65, 0, 0}));  // the lead-out row
    EXPECT_EQ(rows[1].control, 0x01);
}

TEST(TrackTable, NinetyNineTracksPutTheLeadOutInTheLastRow)
{
    VirtualDisc disc;
    // Tracks of 40 s from 0:02 put the lead-out at 2 + 99 * 40 = 3962 s, which is 66:02.
    for (uint32_t t = 0; t < 99; ++t) disc.tracks.push_back(VirtualTrack{talv::msfFrames(0, 2, 0) + t * 75 * 40, 0x01, 0});
    disc.leadOut = talv::msfFrames(0, 2, 0) + 99 * 75 * 40;
    DirectPlayer d(oneDrive(driveWith(disc)));
    readTable(d);
    EXPECT_EQ(d.player.state.disc.highestTrack, 99);
    // The lead-out goes in the row after the highest track, so the table must have a row 100.
    EXPECT_EQ(d.player.state.disc.trackTable[100].start, (MsfTime{66, 2, 0}));
    EXPECT_EQ(d.player.state.disc.trackTable[99].lengthSeconds, 40);
    EXPECT_EQ(d.requestCount(IoctlInput::AudioTrackInfo), 99u);
}

TEST(TrackTable, DiscInfoTriesThreeTimesTheLastAfterAStop)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.failures.push_back({3, 10, 2, protocol::DriverError::GeneralFailure});
    DirectPlayer d(oneDrive(c));
    EXPECT_TRUE(d.player.tableOfContents.readDiscInfo());
    EXPECT_FALSE(protocol::requestFailed(d.lastStatus()));
    // An assertion that ends the test, because the lines below index four trace records.
    ASSERT_EQ(d.trace.size(), 4u);
    using rig_requests::RequestView;
    EXPECT_TRUE(RequestView{d.trace[0]}.is(IoctlInput::AudioDiskInfo));
    EXPECT_TRUE(RequestView{d.trace[1]}.is(IoctlInput::AudioDiskInfo));
    EXPECT_TRUE(RequestView{d.trace[2]}.is(Command::StopAudio));
    EXPECT_TRUE(RequestView{d.trace[3]}.is(IoctlInput::AudioDiskInfo));
    EXPECT_EQ(d.player.state.disc.highestTrack, 12);
}

TEST(TrackTable, FailingTrackInfoLeavesAPartialTableAndStops)
{
    VirtualDriveConfig c = driveWith(demoDisc());
    // Just one request fails: had the build gone on to the next track, the trace would not end
    // with the stop.
    c.faults.failures.push_back({3, 11, 1, protocol::DriverError::GeneralFailure});
    DirectPlayer d(oneDrive(c));
    d.player.tableOfContents.readDiscInfo();
    d.player.tableOfContents.buildTrackTable();
    EXPECT_EQ(d.last().command, code(Command::StopAudio));
    EXPECT_FALSE(d.player.state.disc.discHasAudio);
    // The diamond stays on in its colour for a disc with no audio track known.
    const TextScreen::Cell& diamond = d.platform.screen().cell(0, 8, 4);
    EXPECT_EQ(diamond.character, 4);
    // The low four bits are the foreground colour; the background is left out of the comparison.
    EXPECT_EQ(diamond.attribute & 15, 10);
}

TEST(TrackTable, NoTracksMakesNoTrackRequests)
{
    // The track list is empty, so the build must not ask for even a first track.
    DirectPlayer d(oneDrive(driveWith(VirtualDisc{1, {}, talv::msfFrames(0, 2, 0), {}, {}})));
    d.player.tableOfContents.readDiscInfo();
    d.player.tableOfContents.buildTrackTable();
    EXPECT_EQ(d.requestCount(IoctlInput::AudioTrackInfo), 0u);
    EXPECT_EQ(d.platform.screen().cell(0, 8, 4).character, 4);
}

} // namespace
