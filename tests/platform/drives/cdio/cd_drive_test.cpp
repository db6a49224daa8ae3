// A drive of the machine behind the front end, over a scripted device: what
// each request asks of libcdio, and what each failure of the drive becomes.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/drives/cdio/cd_drive_support.h"
#include "platform/dos/machine.h"
#include "platform/dos/drive_requests.h"
#include "platform/drives/cdio/drive_discovery.h"
#include "platform/drives/cdio/paranoia_sector_source.h"

using namespace talv;
using namespace talv::test;
using namespace cdio_test;

namespace {

uint32_t at(uint32_t m, uint32_t s, uint32_t f) { return msfFrames(m, s, f); }

struct RealDriveTest : ::testing::Test {
    DriveRequests& use(CdPlayMode mode = CdPlayMode::Digital, std::function<void(FakeCdioDevice&)> script = {})
    {
        requests.reset();
        machine.reset();
        CdDriveConfig c;
        c.mode = mode;
        drive = std::make_unique<TestCdDrive>(clock, c, std::move(script));
        machine = std::make_unique<Machine>(clock);
        machine->attachDrive(LETTER_D, *drive);
        requests = std::make_unique<DriveRequests>(*machine);
        return *requests;
    }
    FakeCdioDevice& device() { return drive->device; }
    std::vector<std::string> calls() { return device().takeCalls(); }

    VirtualClock clock;
    std::unique_ptr<TestCdDrive> drive;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<DriveRequests> requests;
};

const uint32_t TRACK_2 = cdio_test::demoToc().tracks[1].lsn + HSG_OFFSET;

// Each request that reaches the drive, failing as the drive fails it.
TEST_F(RealDriveTest, EveryFailureOfTheDriveBecomesTheErrorOfItsRequest)
{
    struct Case {
        const char* what;
        CdPlayMode mode;
        const char* call;  // the device call that fails
        CdioResult result;
        std::function<uint16_t(DriveRequests&)> request;
        uint16_t expected;
    };
    auto play = [](DriveRequests& r) { return r.play(at(1, 0, 0), 750); };
    auto pauseIt = [](DriveRequests& r) {
        r.play(at(1, 0, 0), 750);
        return r.stop();
    };
    auto lock = [](DriveRequests& r) { return r.output(IoctlOutput::LockDoor, {protocol::LOCK}); };
    auto unlock = [](DriveRequests& r) { return r.output(IoctlOutput::LockDoor, {protocol::UNLOCK}); };
    auto eject = [](DriveRequests& r) { return r.output(IoctlOutput::Eject); };
    auto close = [](DriveRequests& r) { return r.output(IoctlOutput::CloseTray); };
    const Case cases[] = {
        {"analog play, no disc", CdPlayMode::Analog, "play", CdioResult::NoMedium, play, failed(DriverError::NotReady)},
        {"analog play, no audio commands", CdPlayMode::Analog, "play", CdioResult::Unsupported, play,
         failed(DriverError::UnknownCommand)},
        {"analog play, EIO", CdPlayMode::Analog, "play", CdioResult::Io, play, failed(DriverError::GeneralFailure)},
        {"analog pause refused", CdPlayMode::Analog, "pause", CdioResult::Unsupported, pauseIt,
         BUSY | failed(DriverError::UnknownCommand)},
        {"lock, no right", CdPlayMode::Digital, "lock", CdioResult::NotPermitted, lock,
         failed(DriverError::GeneralFailure)},
        {"unlock held by another program", CdPlayMode::Digital, "unlock", CdioResult::Busy, unlock,
         failed(DriverError::GeneralFailure)},
        {"eject, EIO", CdPlayMode::Digital, "eject", CdioResult::Io, eject, failed(DriverError::GeneralFailure)},
        {"eject unsupported", CdPlayMode::Digital, "eject", CdioResult::Unsupported, eject,
         failed(DriverError::UnknownCommand)},
        {"close, slot loader", CdPlayMode::Digital, "close", CdioResult::Unsupported, close,
         failed(DriverError::UnknownCommand)},
    };
    for (const Case& c : cases) {
        DriveRequests& r = use(c.mode);
        device().failWith(c.call, c.result);
        EXPECT_EQ(c.request(r), c.expected) << c.what;
        // The drive is none the worse: the rest of the disc still answers.
        device().heal(c.call);
        EXPECT_EQ(r.input(IoctlInput::AudioDiskInfo) & ~BUSY, DONE) << c.what;
    }
}

TEST_F(RealDriveTest, ALockRefusedLeavesTheDoorAsItWasAndALockedDoorDoesNotEject)
{
    DriveRequests& r = use();
    ASSERT_EQ(r.output(IoctlOutput::LockDoor, {protocol::LOCK}), DONE);
    EXPECT_FALSE(r.deviceStatus() & device_status::DOOR_UNLOCKED);
    device().failWith("unlock", CdioResult::Busy);
    EXPECT_EQ(r.output(IoctlOutput::LockDoor, {protocol::UNLOCK}), failed(DriverError::GeneralFailure));
    EXPECT_FALSE(r.deviceStatus() & device_status::DOOR_UNLOCKED);
    EXPECT_EQ(r.output(IoctlOutput::Eject), failed(DriverError::GeneralFailure));
    EXPECT_EQ(r.deviceStatus() & device_status::DOOR_OPEN, 0u);
    device().heal("unlock");
    EXPECT_EQ(r.output(IoctlOutput::LockDoor, {protocol::UNLOCK}), DONE);
    EXPECT_EQ(r.output(IoctlOutput::Eject), DONE);
    EXPECT_TRUE(r.deviceStatus() & device_status::DOOR_OPEN);
}

// The disc's CD-Text is read from the drive once with each disc, and is
// the drive's while the disc is in.
TEST_F(RealDriveTest, TheDiscTextIsReadOnceWithEachDisc)
{
    const DiscText first{"Album", "Band", "", {{1, "One", "", ""}, {2, "", "", ""}}};
    DriveRequests& r = use(CdPlayMode::Digital, [&](FakeCdioDevice& d) { d.text = first; });
    EXPECT_EQ(machine->discText(LETTER_D), first);
    EXPECT_EQ(machine->discText(LETTER_D), first);
    EXPECT_EQ(device().cdTextReads, 1);
    ASSERT_EQ(r.output(IoctlOutput::Eject), DONE);
    EXPECT_TRUE(machine->discText(LETTER_D).empty());

    const DiscText second{"Other", "", "", {{1, "", "", ""}}};
    device().text = second;
    ASSERT_EQ(r.output(IoctlOutput::CloseTray), DONE);
    device().trayNow = TrayState::DiscOk;
    clock.advance(1);
    EXPECT_EQ(machine->discText(LETTER_D), second);
    EXPECT_EQ(device().cdTextReads, 2);
}

// An eject destroys libcdio's handle: the drive opens another and reads
// the disc afresh once the tray has closed and the disc spun up; until then
// it is not ready, which is no fault.
TEST_F(RealDriveTest, AfterAnEjectTheDriveOpensAgainAndReadsTheNewDiscOnceItSpunUp)
{
    DriveRequests& r = use();
    ASSERT_EQ(r.output(IoctlOutput::Eject), DONE);
    EXPECT_FALSE(device().handle());
    EXPECT_EQ(r.input(IoctlInput::AudioDiskInfo), failed(DriverError::NotReady));

    device().disc.tracks.resize(3);
    device().disc.lastTrack = 3;
    int opensBefore = device().opens;
    ASSERT_EQ(r.output(IoctlOutput::CloseTray), DONE);
    // Spinning up: a disc is there, but it cannot be read yet.
    clock.advance(1);
    uint32_t status = r.deviceStatus();
    EXPECT_EQ(status & (device_status::DOOR_OPEN | device_status::NO_DISC), 0u);
    EXPECT_EQ(r.input(IoctlInput::AudioDiskInfo), failed(DriverError::NotReady));

    device().trayNow = TrayState::DiscOk;
    clock.advance(1);
    ASSERT_EQ(r.input(IoctlInput::AudioDiskInfo), DONE);
    EXPECT_EQ(r.block(block::DISK_LAST_TRACK), 3);
    EXPECT_TRUE(device().handle());
    EXPECT_GT(device().opens, opensBefore);
    EXPECT_EQ(r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL}), DONE);
    EXPECT_EQ(r.block(block::MEDIA_BYTE), protocol::MEDIA_CHANGED);
}

// The kernel's flag catches a disc changed between two looks at the tray;
// the table of contents is then read on a new handle.
TEST_F(RealDriveTest, TheKernelsMediaFlagRereadsTheDisc)
{
    DriveRequests& r = use();
    ASSERT_EQ(r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL}), DONE);
    EXPECT_EQ(r.block(block::MEDIA_BYTE), protocol::MEDIA_NOT_CHANGED);
    device().disc.leadOutLsn += 75;
    device().mediaFlag = 1;
    int opensBefore = device().opens;
    ASSERT_EQ(r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL}), DONE);
    EXPECT_EQ(r.block(block::MEDIA_BYTE), protocol::MEDIA_CHANGED);
    EXPECT_EQ(device().opens, opensBefore + 1);
    ASSERT_EQ(r.input(IoctlInput::AudioDiskInfo), DONE);
    EXPECT_EQ(drive->discSummary().leadOut, uint32_t(device().disc.leadOutLsn) + HSG_OFFSET);
}

TEST_F(RealDriveTest, TheDriveBytesNameTheRealDriveAndTheTableItsControlBits)
{
    DriveRequests& r = use(CdPlayMode::Digital, [](FakeCdioDevice& d) {
        d.disc.tracks[1].control = 1;  // pre-emphasis
        d.disc.tracks[2].control = 4 | 2;  // data, copy permitted
    });
    ASSERT_EQ(r.input(IoctlInput::DriveBytes), DONE);
    std::string bytes;
    for (uint32_t i = 0; i < r.block(block::DRIVE_BYTE_COUNT); ++i) bytes += char(r.block(block::DRIVE_BYTES + i));
    EXPECT_EQ(bytes, "HL-DT-ST DVDRAM GH24NSD1 LG00" + std::string(52 - 29, ' '));
    ASSERT_EQ(r.input(IoctlInput::AudioTrackInfo, {2}), DONE);
    EXPECT_EQ(r.block(block::TRACK_CONTROL), 0x11);
    ASSERT_EQ(r.input(IoctlInput::AudioTrackInfo, {3}), DONE);
    EXPECT_EQ(r.block(block::TRACK_CONTROL), 0x61);
    // A play into the data track is refused before the drive is asked.
    uint32_t three = uint32_t(device().disc.tracks[2].lsn) + HSG_OFFSET;
    EXPECT_EQ(r.play(TRACK_2, three - TRACK_2 + 75), failed(DriverError::GeneralFailure));
    EXPECT_EQ(r.play(TRACK_2, three - TRACK_2), BUSY | DONE);
}

// Digital play: the frames heard are the drive's sectors, from the first
// asked; a sector that cannot be read ends the play there, and the next
// request about the disc says so.
TEST_F(RealDriveTest, DigitalPlayIsHeardSectorBySectorAndAReadFaultEndsIt)
{
    DriveRequests& r = use();
    ASSERT_EQ(r.play(TRACK_2, 150), BUSY | DONE);
    EXPECT_EQ(calls(), (std::vector<std::string>{"toc", "speed 4"}));  // read once, slowed for quiet
    drive->run(2.5);
    std::vector<FakeSink::HeardFrame> heard = drive->sink.heard();
    ASSERT_EQ(heard.size(), 150u * 588);
    for (size_t i = 0; i < heard.size(); i += 97) {
        EXPECT_EQ(heard[i].left, int16_t(hsgSector(TRACK_2) + int32_t(i / 588))) << i;
        EXPECT_EQ(heard[i].right, int16_t(i % 588)) << i;
    }

    device().badSector = hsgSector(TRACK_2) + 40;
    ASSERT_EQ(r.play(TRACK_2, 150), BUSY | DONE);
    drive->run(2.5);
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus) & BUSY, 0);
    EXPECT_EQ(r.input(IoctlInput::QChannel, {Q_BYTE_1}), failed(DriverError::ReadFault));
    EXPECT_EQ(drive->headFrame(), TRACK_2 + 40);
    // The same play again fails the same way: refused, not heard up to the
    // scratch again (the player plays an idle disc by itself). Another
    // play goes, and so does the same one on a disc read again.
    EXPECT_EQ(r.play(TRACK_2, 150), failed(DriverError::ReadFault));
    EXPECT_EQ(r.play(TRACK_2, 30), BUSY | DONE);
    drive->run(1);
    EXPECT_EQ(r.play(TRACK_2, 150), failed(DriverError::ReadFault));
    device().mediaFlag = 1;
    r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL});
    EXPECT_EQ(r.play(TRACK_2, 150), BUSY | DONE);
}

TEST(ParanoiaSectorSource, ReadsByLsnAndDeemphasisesThePreEmphasisedTracksOnly)
{
    FakeCdioDevice device;
    device.open();
    ParanoiaSectorSource source(device);
    std::vector<int16_t> samples(588 * 2 * 2);
    EXPECT_EQ(source.readFrames(200, 2, samples.data()), SourceResult::NotReady);  // no disc
    CdioToc toc = cdio_test::demoToc();
    toc.tracks[1].control = 1;
    source.load(toc);
    ASSERT_EQ(source.readFrames(200, 2, samples.data()), SourceResult::Ok);
    EXPECT_EQ(samples[0], 50);
    EXPECT_EQ(samples[588 * 2], 51);
    uint32_t two = uint32_t(toc.tracks[1].lsn) + HSG_OFFSET, three = uint32_t(toc.tracks[2].lsn) + HSG_OFFSET;
    EXPECT_FALSE(source.preEmphasised(two - 1));
    EXPECT_TRUE(source.preEmphasised(two));
    EXPECT_TRUE(source.preEmphasised(three - 1));
    EXPECT_FALSE(source.preEmphasised(three));
    // Past the lead-out, or gone with the disc.
    uint32_t leadOut = uint32_t(toc.leadOutLsn) + HSG_OFFSET;
    EXPECT_EQ(source.readFrames(leadOut - 1, 2, samples.data()), SourceResult::ReadFault);
    device.failWith("read", CdioResult::NoMedium);
    EXPECT_EQ(source.readFrames(200, 1, samples.data()), SourceResult::NotReady);
    device.failWith("read", CdioResult::Io);
    EXPECT_EQ(source.readFrames(200, 1, samples.data()), SourceResult::ReadFault);
}

// The player ends a play to the end of the disc 35 frames before the
// lead-out; read digitally the disc is heard to its last frame, while a
// drive playing by itself is told the range as it was sent.
TEST_F(RealDriveTest, APlayEndingJustShortOfTheLeadOutPlaysToItWhenReadDigitally)
{
    struct Case {
        CdPlayMode mode;
        uint32_t shortOfLeadOut;
        bool toLeadOut;
    } cases[] = {{CdPlayMode::Digital, 35, true}, {CdPlayMode::Digital, 1, true}, {CdPlayMode::Digital, 36, false},
                 {CdPlayMode::Analog, 35, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.shortOfLeadOut);
        DriveRequests& r = use(c.mode);
        const uint32_t leadOut = uint32_t(device().disc.leadOutLsn) + HSG_OFFSET;
        const uint32_t from = leadOut - 300, end = leadOut - c.shortOfLeadOut;
        ASSERT_EQ(r.play(from, end - from), BUSY | DONE);
        EXPECT_EQ(drive->lastPlay().end, c.toLeadOut ? leadOut : end);
        if (c.mode == CdPlayMode::Analog) {
            EXPECT_EQ(calls().back(), "play " + std::to_string(hsgSector(from)) + " " + std::to_string(hsgSector(end)));
        }
    }
}

// Analog play: the drive plays by itself, told in sectors; a stop pauses it
// and a second one stops it; channels go to the output ports.
TEST_F(RealDriveTest, AnalogPlayDrivesTheDrivesOwnAudioCalls)
{
    DriveRequests& r = use(CdPlayMode::Analog);
    ASSERT_EQ(r.input(IoctlInput::AudioDiskInfo), DONE);
    EXPECT_EQ(calls(), std::vector<std::string>{"toc"});  // no speed: the drive plays at its own
    device().subchannel = {subchannel_status::PLAYING, 0, 2, 1, {0x00, 0x02, 0x00}, {}};
    ASSERT_EQ(r.play(TRACK_2, 750), BUSY | DONE);
    ASSERT_EQ(r.stop(), DONE);
    ASSERT_EQ(r.resume(), BUSY | DONE);
    ASSERT_EQ(r.stop(), DONE);
    ASSERT_EQ(r.stop(), DONE);
    ASSERT_EQ(r.seek(at(3, 0, 0)), DONE);
    std::string play = "play " + std::to_string(hsgSector(TRACK_2)) + " " + std::to_string(hsgSector(TRACK_2) + 750);
    EXPECT_EQ(calls(), (std::vector<std::string>{play, "pause", "resume", "pause", "stop", "seek 13350"}));

    // Some drives forget they paused: the rest is played again instead.
    ASSERT_EQ(r.play(TRACK_2, 750), BUSY | DONE);
    device().subchannel = {subchannel_status::PLAYING, 0, 2, 1, {0x04, 0x18, 0x50}, {}};
    clock.advance(0.5);
    ASSERT_EQ(r.stop(), DONE);
    device().failWith("resume", CdioResult::Io);
    ASSERT_EQ(r.resume(), BUSY | DONE);
    std::vector<std::string> c = calls();
    EXPECT_EQ(c.back(), "play " + std::to_string(hsgSector(at(4, 18, 50))) + " " +
                            std::to_string(hsgSector(TRACK_2) + 750));

    ASSERT_EQ(r.output(IoctlOutput::AudioChannels, {1, 200, 0, 100, 2, 0, 3, 0}), BUSY | DONE);
    EXPECT_EQ(device().ports[0].selection, 2);  // plays input channel 1
    EXPECT_EQ(device().ports[0].volume, 200);
    EXPECT_EQ(device().ports[1].selection, 1);
}

// A drive (or a USB bridge) that cannot report its sub-channel: the play is
// over once the clock has played it out, and at once when the disc went.
// A disc taken out or a tray opened during digital play is noticed within
// a second, not once the read-ahead has been heard.
// Every read wakes the reader and the drive: after a short first one, so
// the sound starts soon, a digital play reads two seconds at a time.
// (A read that meets the end of the reader's ring goes in pieces, at once.)
TEST_F(RealDriveTest, ADigitalPlayReadsTheDiscTwoSecondsAtATime)
{
    DriveRequests& r = use();
    ASSERT_EQ(r.play(TRACK_2, 75 * 20), BUSY | DONE);
    drive->run(12);
    const std::vector<FakeCdioDevice::Read> reads = device().reads();
    ASSERT_FALSE(reads.empty());
    EXPECT_LE(reads.front().sectors, 38u);
    // After filling the ring at the start, the sectors read at each wake.
    std::vector<std::pair<double, uint32_t>> wakes;
    for (const FakeCdioDevice::Read& read : reads) {
        if (read.time == reads.front().time) continue;
        if (wakes.empty() || wakes.back().first != read.time) wakes.push_back({read.time, 0});
        wakes.back().second += read.sectors;
    }
    EXPECT_LE(wakes.size(), 6u);
    for (const auto& [time, sectors] : wakes) EXPECT_GE(sectors, 150u) << "at " << time << " s";
}

TEST_F(RealDriveTest, ADiscThatLeavesDuringDigitalPlayIsNoticedWithinASecond)
{
    struct Case {
        TrayState tray;
        uint32_t statusBit;
    } cases[] = {{TrayState::TrayOpen, device_status::DOOR_OPEN}, {TrayState::NoDisc, device_status::NO_DISC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tray));
        DriveRequests& r = use();
        ASSERT_EQ(r.play(TRACK_2, 75 * 20), BUSY | DONE);
        drive->run(2);
        ASSERT_TRUE(drive->playing());
        device().trayNow = c.tray;
        // The player asks for the position four times a second.
        for (double t = 0; t < 1; t += 0.25) {
            drive->run(0.25);
            r.input(IoctlInput::QChannel, {Q_BYTE_1});
        }
        EXPECT_FALSE(drive->playing());
        EXPECT_EQ(r.input(IoctlInput::QChannel, {Q_BYTE_1}), failed(DriverError::NotReady));
        uint32_t status = r.deviceStatus();
        EXPECT_NE(status & c.statusBit, 0u) << std::hex << status;
        EXPECT_EQ(status & device_status::AUDIO_PLAYING, 0u) << std::hex << status;
    }
}

TEST_F(RealDriveTest, AnAnalogPlayEndsWhenTheDriveCannotReportItsSubchannel)
{
    struct Case {
        CdioResult failure;
        double endsBy;  // seconds after the play started
        bool discStays;
    } cases[] = {{CdioResult::Unsupported, 1.3, true}, {CdioResult::Io, 1.3, true}, {CdioResult::NoMedium, 0.3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.failure));
        DriveRequests& r = use(CdPlayMode::Analog);
        ASSERT_EQ(r.input(IoctlInput::AudioDiskInfo), DONE);
        device().failWith("subchannel", c.failure);
        if (!c.discStays) device().trayNow = TrayState::NoDisc;
        ASSERT_EQ(r.play(TRACK_2, 75), BUSY | DONE);  // one second
        if (c.discStays) {
            clock.advance(0.5);
            EXPECT_TRUE(drive->playing());
        }
        for (double t = 0; t < c.endsBy; t += 0.25) {
            clock.advance(0.25);
            r.input(IoctlInput::DeviceStatus);
        }
        EXPECT_FALSE(drive->playing());
        EXPECT_EQ(r.input(IoctlInput::DeviceStatus) & BUSY, 0);
        EXPECT_EQ(drive->discPresent(), c.discStays);
    }
}

// The sub-channel as libcdio gives it (binary track, BCD times) becomes the
// Q report's BCD track and binary times. It is read once in a while; in
// between the head moves on by the clock.
TEST_F(RealDriveTest, TheAnalogQReportComesFromTheSubchannelReadNoMoreThanNeeded)
{
    DriveRequests& r = use(CdPlayMode::Analog);
    ASSERT_EQ(r.play(TRACK_2, 75 * 60), BUSY | DONE);
    // A thousand frames into track 2, at 04:27:45.
    ASSERT_EQ(TRACK_2 + 1000, at(4, 27, 45));
    device().subchannel = {subchannel_status::PLAYING, 0, 2, 1, {0x04, 0x27, 0x45}, {0x00, 0x13, 0x25}};
    clock.advance(0.25);
    int reads = device().subchannelReads;
    EXPECT_EQ(r.q(), "01 02 01 00:13:25 04:27:45");
    EXPECT_EQ(device().subchannelReads, reads + 1);
    // A tenth of a second later: the same report, seven frames on.
    clock.advance(0.1);
    EXPECT_EQ(r.q(), "01 02 01 00:13:32 04:27:52");
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), BUSY | DONE);
    EXPECT_EQ(device().subchannelReads, reads + 1);

    // A play the drive reports completed is over, once.
    device().subchannel.audioStatus = subchannel_status::COMPLETED;
    clock.advance(0.25);
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_EQ(r.resume(), failed(DriverError::GeneralFailure));
}

TEST(DriveDiscovery, EachDriveOnceUnderItsRealName)
{
    std::map<std::string, std::string> links = {
        {"/dev/cdrom", "/dev/sr0"}, {"/dev/sr0", "/dev/sr0"}, {"/dev/dvd", "/dev/sr1"}, {"/dev/sr1", "/dev/sr1"}};
    auto resolve = [&](const std::string& p) { return links.count(p) ? links[p] : std::string(); };
    EXPECT_EQ(distinctDrives({"/dev/cdrom", "/dev/sr0", "/dev/gone", "/dev/dvd", "/dev/sr1", "/dev/sr0"}, resolve),
              (std::vector<std::string>{"/dev/sr0", "/dev/sr1"}));
}

TEST(DriveDiscovery, ADriveThatCannotBeOpenedIsExplained)
{
    EXPECT_NE(driveOpenMessage("/dev/sr0", EACCES).find("cdrom"), std::string::npos);
    EXPECT_NE(driveOpenMessage("/dev/sr0", EACCES).find("/dev/sr0"), std::string::npos);
    EXPECT_NE(driveOpenMessage("/dev/sr0", EBUSY).find("another program"), std::string::npos);
}

}  // namespace
