// The rules every drive shares, held by the driver front end: tested once
// over each kind of drive behind it, with requests built from the
// protocol's names and replies read at their named offsets.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dos/machine.h"
#include "platform/drives/cdio/cd_drive_support.h"
#include "platform/dos/drive_requests.h"
#include "platform/drives/simulated/simulation.h"
#include "platform/drives/image_drive_support.h"
#include "platform/dos/table_drive.h"

using namespace talv;
using namespace talv::test;

namespace {

// Turns a clock time into frames at 75 a second: at(1, 0, 0) is 4500. It serves for positions on
// the disc and for lengths alike, so at(0, 10, 0) as a count is a play of ten seconds.
uint32_t at(uint32_t m, uint32_t s, uint32_t f) { return msfFrames(m, s, f); }

// What a test wants of the drive, whatever its kind; the disc is the demo's.
struct DriveSetup {
    // The defaults describe a closed, unlocked drive with the disc in, so a test names only what
    // differs.
    uint32_t capabilities = TYPICAL_CAPABILITIES;
    bool doorOpen = false;
    bool locked = false;
    bool disc = true;
    bool mediaChanged = false;
    std::string driveBytes = "TALVERN TEST DRIVE";
};

// Drives whose head goes by the clock alone.
struct ClockDrive {
    static void run(VirtualClock& clock, DriveInterface&, double seconds) { clock.advance(seconds); }
};

// Each kind offers make() and run() as static functions, which the fixture calls by name. There is
// no common base for them, and a new kind needs just these two.
struct SimulatedDrive : ClockDrive {
    static std::unique_ptr<DriveInterface> make(const Clock& clock, const DriveSetup& s)
    {
        VirtualDriveConfig c;
        c.capabilities = s.capabilities;
        c.doorOpen = s.doorOpen;
        c.locked = s.locked;
        if (s.disc) c.disc = demoDisc();
        c.mediaChanged = s.mediaChanged;
        c.driveBytes = s.driveBytes;
        // Leaves the byte count unset, so that it has to follow from the text: the drive-bytes
        // test expects 5 for "SHORT".
        c.driveByteCount.reset();
        return std::make_unique<VirtualDrive>(clock, c);
    }
};

// Fills a drive of plain fields from the same demo disc, so the expected track starts and lead-out
// hold for it as for the other kinds.
struct TableDriveKind : ClockDrive {
    static std::unique_ptr<DriveInterface> make(const Clock& clock, const DriveSetup& s)
    {
        auto drive = std::make_unique<TableDrive>(clock);
        VirtualDisc disc = demoDisc();
        for (const VirtualTrack& t : disc.tracks) drive->tracks.push_back({t.start, t.control});
        drive->leadOut = disc.leadOut;
        drive->capabilityBits = s.capabilities;
        drive->door = s.doorOpen;
        drive->lock = s.locked;
        drive->disc = s.disc;
        drive->media = s.mediaChanged ? MediaChange::Changed : MediaChange::Unchanged;
        drive->bytes = s.driveBytes;
        // Each output starts with its own input at full volume. The channel test relies on this
        // when it expects {0, 255} after a refused setting.
        drive->outputs = {{{0, 255}, {1, 255}, {2, 255}, {3, 255}}};
        return drive;
    }
};

// The demo disc's layout as an image in a folder of its own, played into a
// fake sound device.
struct DemoImageFolder {
    DemoImageFolder()
    {
        const VirtualDisc disc = demoDisc();
        std::vector<uint32_t> lengths;
        // The image is written from lengths, not starts, so each track's length is taken from the
        // disc's own track end.
        for (size_t i = 0; i < disc.tracks.size(); ++i) lengths.push_back(disc.trackEnd(i) - disc.tracks[i].start);
        sheet = image_drive_test::writeDemoLayoutImage(dir, lengths);
    }
    image_test::TempDir dir;
    std::string sheet;
};

// The folder is the first base, so it is built before TestImageDrive takes `sheet` and removed
// only after that drive is gone. With the bases the other way round, the drive would be given a
// string that does not exist yet.
class DemoImageDrive : private DemoImageFolder, public image_drive_test::TestImageDrive {
public:
    DemoImageDrive(VirtualClock& clock, ImageDriveConfig config, bool loaded)
        : TestImageDrive(clock, sheet, std::move(config), loaded)
    {
    }
};

struct ImageDriveKind {
    static std::unique_ptr<DriveInterface> make(VirtualClock& clock, const DriveSetup& s)
    {
        ImageDriveConfig c;
        c.capabilities = s.capabilities;
        c.doorOpen = s.doorOpen;
        c.locked = s.locked;
        c.mediaChanged = s.mediaChanged;
        c.driveBytes = s.driveBytes;
        c.driveByteCount = s.driveBytes.size();
        // A missing disc is no config field here: it goes in as the `loaded` argument.
        return std::make_unique<DemoImageDrive>(clock, c, s.disc);
    }
    static void run(VirtualClock&, DriveInterface& drive, double seconds)
    {
        // The cast holds because make() of this kind returns nothing but a DemoImageDrive. Time
        // passes through the drive's own run() and not by a bare step of the clock, since this
        // drive plays into a sound device.
        static_cast<DemoImageDrive&>(drive).run(seconds);
    }
};

// A drive of the machine read digitally, behind a scripted device.
struct RealDriveKind {
    static std::unique_ptr<DriveInterface> make(VirtualClock& clock, const DriveSetup& s)
    {
        CdDriveConfig c;
        c.capabilities = s.capabilities;
        c.driveByteCount = s.driveBytes.size();
        // The setup is captured by value, so the script does not depend on the caller's object,
        // which may be a temporary.
        return std::make_unique<cdio_test::TestCdDrive>(clock, c, [s](cdio_test::FakeCdioDevice& d) {
            // An open tray goes before the question of a disc: with doorOpen set the device
            // reports the tray open even though `disc` is true by default.
            d.trayNow = s.doorOpen ? TrayState::TrayOpen : s.disc ? TrayState::DiscOk : TrayState::NoDisc;
            d.lockedInKernel = s.locked;
            d.mediaFlag = s.mediaChanged ? 1 : 0;
            d.inquiry = CdioHardware{s.driveBytes, "", ""};
        });
    }
    static void run(VirtualClock&, DriveInterface& drive, double seconds)
    {
        static_cast<cdio_test::TestCdDrive&>(drive).run(seconds);
    }
};

// Holds one drive, the machine it is attached to and the requests sent to it, all for one kind.
// The tests reach the members through this->, because the base class depends on the template
// parameter.
template <typename Kind> class FrontEndRules : public ::testing::Test {
protected:
    // A drive of this kind on D:, behind the front end of a machine.
    DriveRequests& use(const DriveSetup& setup = {})
    {
        // May be called again within a test for a drive with another setup. That destroys the
        // earlier DriveRequests, so a reference from the call before must not be used any more.
        // The clock is kept and goes on from where it was.
        drive = Kind::make(clock, setup);
        machine = std::make_unique<Machine>(clock);
        machine->attachDrive(LETTER_D, *drive);
        requests = std::make_unique<DriveRequests>(*machine);
        return *requests;
    }

    // Lets time pass for the drive's head.
    void run(double seconds) { Kind::run(clock, *drive, seconds); }

    // The order of these members matters at the end of a test: they are destroyed from the last to
    // the first, so the requests go before the machine, the machine before the drive, and the
    // clock they run on goes last.
    VirtualClock clock;
    std::unique_ptr<DriveInterface> drive;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<DriveRequests> requests;
};

using DriveKinds = ::testing::Types<SimulatedDrive, TableDriveKind, ImageDriveKind, RealDriveKind>;
// Every TYPED_TEST below is built and run once for each kind in the list, so an expectation must
// hold for all of them.
TYPED_TEST_SUITE(FrontEndRules, DriveKinds);

TYPED_TEST(FrontEndRules, EveryReplyIsDoneBusyWhilePlayingAndCarriesItsErrorCode)
{
    DriveRequests& r = this->use();
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_EQ(r.simple(UNKNOWN_COMMAND), failed(DriverError::UnknownCommand));
    EXPECT_EQ(r.ioctl(protocol::code(Command::IoctlInput), UNKNOWN_INPUT_BLOCK, 2), failed(DriverError::UnknownCommand));
    EXPECT_EQ(r.ioctl(protocol::code(Command::IoctlOutput), UNKNOWN_OUTPUT_BLOCK, 2),
              failed(DriverError::UnknownCommand));
    EXPECT_EQ(r.play(at(1, 0, 0), 750), BUSY | DONE);
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), BUSY | DONE);
    // An error does not hide the play: the reply carries busy, error and done together. Track 99
    // is not on the demo disc, which has twelve.
    EXPECT_EQ(r.input(IoctlInput::AudioTrackInfo, {99}), BUSY | failed(DriverError::SectorNotFound));
    EXPECT_EQ(r.stop(), DONE);

    // With the door open the status request still succeeds, while the requests that need the disc,
    // the stop among them, fail as not ready.
    DriveRequests& open = this->use({.doorOpen = true});
    EXPECT_EQ(open.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_EQ(open.input(IoctlInput::QChannel, {Q_BYTE_1}), failed(DriverError::NotReady));
    EXPECT_EQ(open.input(IoctlInput::AudioDiskInfo), failed(DriverError::NotReady));
    EXPECT_EQ(open.play(at(1, 0, 0), 75), failed(DriverError::NotReady));
    EXPECT_EQ(open.stop(), failed(DriverError::NotReady));
}

TYPED_TEST(FrontEndRules, StopPausesASecondStopForgetsAndResumeGoesOn)
{
    DriveRequests& r = this->use();
    // A play of 750 frames is ten seconds long, so the four seconds below leave six.
    ASSERT_EQ(r.play(at(1, 0, 0), at(0, 10, 0)), BUSY | DONE);
    this->run(4);
    EXPECT_EQ(r.stop(), DONE);
    EXPECT_TRUE(this->drive->paused());
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_EQ(r.resume(), BUSY | DONE);
    EXPECT_EQ(r.resume(), BUSY | DONE);  // a running play just goes on
    // Six seconds were left.
    this->run(5.99);
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), BUSY | DONE);
    // The first stop pauses and keeps the rest of the play, and the second gives it up. That is
    // why the resume below has nothing to go on with and fails.
    EXPECT_EQ(r.stop(), DONE);
    EXPECT_EQ(r.stop(), DONE);
    EXPECT_FALSE(this->drive->paused());
    EXPECT_EQ(r.resume(), failed(DriverError::GeneralFailure));
}

TYPED_TEST(FrontEndRules, APlayOrSeekOffTheDiscIsRefusedAndNeverReachesTheDrive)
{
    DriveRequests& r = this->use();
    // A drive reads its disc when first asked about it.
    ASSERT_EQ(r.input(IoctlInput::AudioDiskInfo), DONE);
    // Taken from the drive and not from the demo disc, so the limits are those of the disc it has
    // really read.
    const uint32_t leadOut = this->drive->discSummary().leadOut;
    // `count` matters for plays only. The cases lie close to the limits: leadOut - 75 plus 76
    // sectors ends one frame too far, and 00:01:74 is frame 149, one before the first allowed
    // frame 150.
    struct Case {
        const char* what;
        bool seek;
        uint32_t frame, count;
    } cases[] = {
        {"a play from before 00:02:00", false, at(0, 1, 0), 150},
        {"a play past the lead-out", false, leadOut - 75, 76},
        {"a seek to the lead-out", true, leadOut, 0},
        {"a seek before 00:02:00", true, at(0, 1, 74), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.seek ? r.seek(c.frame) : r.play(c.frame, c.count), failed(DriverError::SectorNotFound));
        // Checked after each case, so a refused play that had started all the same would be seen.
        EXPECT_FALSE(this->drive->playing());
    }
}

TYPED_TEST(FrontEndRules, ARefusedEjectLeavesThePlayGoing)
{
    DriveRequests& r = this->use({.locked = true});
    ASSERT_EQ(r.play(at(1, 0, 0), at(0, 10, 0)), BUSY | DONE);
    this->run(1);
    // Only the error and busy bits are looked at, so the code for a locked door is left open here.
    const uint16_t ejected = r.output(IoctlOutput::Eject);
    EXPECT_TRUE(ejected & ERROR) << std::hex << ejected;
    EXPECT_TRUE(ejected & BUSY) << std::hex << ejected;
    EXPECT_TRUE(this->drive->playing());
    EXPECT_FALSE(this->drive->doorOpen());
}

TYPED_TEST(FrontEndRules, APlayEndsByItselfAndLeavesNothingToResume)
{
    DriveRequests& r = this->use();
    ASSERT_EQ(r.play(at(1, 0, 0), 150), BUSY | DONE);
    // 150 sectors last two seconds. The play must still be busy at 1.99 and be over once the full
    // two seconds have passed, with no request in between to end it.
    this->run(1.99);
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), BUSY | DONE);
    this->run(0.01);
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), DONE);
    // A stop with nothing playing is no error, yet it must not leave anything that a resume could
    // take up.
    EXPECT_EQ(r.stop(), DONE);
    EXPECT_EQ(r.resume(), failed(DriverError::GeneralFailure));
    EXPECT_EQ(r.play(at(1, 0, 0), 0), DONE);  // no sectors: nothing happens
    EXPECT_EQ(r.input(IoctlInput::DeviceStatus), DONE);
}

TYPED_TEST(FrontEndRules, RedBookAndHsgStartsReachTheDriveAsTheSameFrame)
{
    for (auto mode : {protocol::AddressingMode::Hsg, protocol::AddressingMode::RedBook}) {
        // A fresh drive for each mode, so the second pass cannot succeed on the play and head
        // position left by the first.
        DriveRequests& r = this->use();
        r.addressingMode = mode;
        ASSERT_EQ(r.play(at(12, 34, 56), 300), BUSY | DONE);
        EXPECT_EQ(this->drive->lastPlay().start, at(12, 34, 56)) << int(mode);
        // The end is the frame after the last one played: start plus count.
        EXPECT_EQ(this->drive->lastPlay().end, at(12, 34, 56) + 300) << int(mode);
        ASSERT_EQ(r.seek(at(1, 2, 3)), DONE);
        EXPECT_EQ(this->drive->headFrame(), at(1, 2, 3)) << int(mode);
        // The wanted form of the answer is a byte in the block, apart from the mode in the header.
        // For 01:02:03, which is frame 4653, the answer is sector 4503 or the Red Book bytes 3, 2,
        // 1, 0, read as 0x00010203.
        r.input(IoctlInput::HeadLocation, {uint8_t(mode)});
        uint32_t sector = r.memory.read32(BLOCK + block::HEAD_ADDRESS);
        EXPECT_EQ(sector, mode == protocol::AddressingMode::Hsg ? uint32_t(hsgSector(at(1, 2, 3))) : 0x00010203u);
    }
    // A Red Book address on a drive that takes sectors only is an unknown
    // request; one off the clock face names no sector.
    DriveRequests& hsgOnly = this->use({.capabilities = device_status::AUDIO});
    // The new DriveRequests starts in Red Book mode, so this play goes out in the form the drive
    // lacks.
    EXPECT_EQ(hsgOnly.play(at(1, 0, 0), 75), failed(DriverError::UnknownCommand));
    DriveRequests& r = this->use();
    // Built by hand, because writeStart() splits a real frame and cannot yield a second of 60. The
    // valid address is written first and then its second is overwritten.
    r.writeStart(HEADER + header::SEEK_START, at(1, 0, 0));
    r.memory.write8(HEADER + header::SEEK_START + protocol::red_book::SECOND, 60);
    r.memory.write8(HEADER + header::COMMAND, protocol::code(Command::Seek));
    r.memory.write8(HEADER + header::ADDRESSING_MODE, uint8_t(protocol::AddressingMode::RedBook));
    EXPECT_EQ(r.send(), failed(DriverError::SectorNotFound));
}

TYPED_TEST(FrontEndRules, TheQReportHasBcdTrackAndIndexAndBinaryTimes)
{
    DriveRequests& r = this->use();
    // Track 12 is at index 11. A two-digit track is needed to tell BCD from binary, as the numbers
    // up to 9 look the same in both.
    const uint32_t twelve = demoDisc().tracks[11].start;
    // A seek is enough for a report: one second and five frames into the track must read as
    // 00:01:05, with no play started.
    ASSERT_EQ(r.seek(twelve + at(0, 1, 5)), DONE);
    MsfParts disc = msfParts(twelve + at(0, 1, 5));
    char expected[32];
    std::snprintf(expected, sizeof expected, "01 12 01 00:01:05 %02u:%02u:%02u", disc.minute, disc.second, disc.frame);
    EXPECT_EQ(r.q(), expected);
    EXPECT_EQ(r.block(block::Q_ZERO), 0);
}

TYPED_TEST(FrontEndRules, DeviceStatusCombinesTheCapabilitiesWithDoorLockDiscAndPlay)
{
    namespace B = device_status;
    // `expected` is the whole status dword, so a case also fails on a bit that should be clear. An
    // unlocked door sets a bit of its own, which is why most cases here lock the drive to keep it
    // out.
    struct Case {
        DriveSetup setup;
        bool play;
        uint32_t expected;
    };
    const Case cases[] = {
        {{.capabilities = B::AUDIO, .locked = true}, false, B::AUDIO},
        {{.capabilities = B::AUDIO}, false, B::AUDIO | B::DOOR_UNLOCKED},
        {{.capabilities = B::AUDIO | B::RED_BOOK, .doorOpen = true}, false,
         B::AUDIO | B::RED_BOOK | B::DOOR_OPEN | B::DOOR_UNLOCKED | B::NO_DISC},
        {{.locked = true, .disc = false}, false, TYPICAL_CAPABILITIES | B::NO_DISC},
        {{.locked = true}, true, TYPICAL_CAPABILITIES | B::AUDIO_PLAYING},
        // The state bits cannot be claimed as capabilities.
        {{.capabilities = B::AUDIO | B::DOOR_OPEN | B::NO_DISC, .locked = true}, false, B::AUDIO},
    };
    // Each case gets a drive of its own, so the play of one cannot show in the status of another.
    for (const Case& c : cases) {
        DriveRequests& r = this->use(c.setup);
        if (c.play) r.play(at(1, 0, 0), 750);
        EXPECT_EQ(r.deviceStatus(), c.expected) << std::hex << c.expected;
    }
}

TYPED_TEST(FrontEndRules, DriveBytesComeWithTheirCountAndLeaveTheRestOfTheBuffer)
{
    DriveRequests& r = this->use({.driveBytes = "SHORT"});
    // The marks survive the request itself, which writes only the control code and the bytes it is
    // given. Whatever is still '?' afterwards was not touched by the driver.
    for (uint32_t i = 0; i < 52; ++i) r.memory.write8(BLOCK + block::DRIVE_BYTES + i, '?');
    EXPECT_EQ(r.input(IoctlInput::DriveBytes), DONE);
    EXPECT_EQ(r.block(block::DRIVE_BYTE_COUNT), 5);
    std::string got;
    // Reads two bytes past the five of "SHORT", where the marks must still stand.
    for (uint32_t i = 0; i < 7; ++i) got += char(r.block(block::DRIVE_BYTES + i));
    EXPECT_EQ(got, "SHORT??");
}

TYPED_TEST(FrontEndRules, TheMediaByteSaysChangedOnceThenNotChangedAndUnknownWithTheDoorOpen)
{
    DriveRequests& r = this->use({.mediaChanged = true});
    // Each call is a request of its own, and asking uses up the change: the first answer is
    // "changed" and the second "not changed", though nothing happened in between.
    auto mediaByte = [&r] {
        EXPECT_EQ(r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL}), DONE);
        return r.block(block::MEDIA_BYTE);
    };
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGED);
    EXPECT_EQ(mediaByte(), protocol::MEDIA_NOT_CHANGED);
    // The default setup is unlocked, so this eject goes through and leaves the door open for the
    // last question.
    EXPECT_EQ(r.output(IoctlOutput::Eject), DONE);
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGE_UNKNOWN);
}

TYPED_TEST(FrontEndRules, TheTableOfContentsIsLaidOutInRedBook)
{
    namespace rb = protocol::red_book;
    DriveRequests& r = this->use();
    const VirtualDisc disc = demoDisc();
    ASSERT_EQ(r.input(IoctlInput::AudioDiskInfo), DONE);
    MsfParts leadOut = msfParts(disc.leadOut);
    // The bytes are gathered as ints, so a mismatch prints the whole row as numbers and not as
    // characters.
    EXPECT_EQ(std::vector<int>({r.block(block::DISK_FIRST_TRACK), r.block(block::DISK_LAST_TRACK),
                                r.block(block::DISK_LEAD_OUT + rb::FRAME), r.block(block::DISK_LEAD_OUT + rb::SECOND),
                                r.block(block::DISK_LEAD_OUT + rb::MINUTE), r.block(block::DISK_LEAD_OUT + rb::ZERO)}),
              std::vector<int>({1, 12, leadOut.frame, leadOut.second, leadOut.minute, 0}));
    // The block's byte 1 carries the track number, counted from 1, so track 2 is compared with
    // tracks[1].
    ASSERT_EQ(r.input(IoctlInput::AudioTrackInfo, {2}), DONE);
    MsfParts two = msfParts(disc.tracks[1].start);
    EXPECT_EQ(std::vector<int>({r.block(block::TRACK_START + rb::FRAME), r.block(block::TRACK_START + rb::SECOND),
                                r.block(block::TRACK_START + rb::MINUTE), r.block(block::TRACK_CONTROL)}),
              std::vector<int>({two.frame, two.second, two.minute, disc.tracks[1].control}));
    // Track numbers outside 1 to 12 are refused on both sides of the range.
    EXPECT_EQ(r.input(IoctlInput::AudioTrackInfo, {0}), failed(DriverError::SectorNotFound));
    EXPECT_EQ(r.input(IoctlInput::AudioTrackInfo, {13}), failed(DriverError::SectorNotFound));
}

TYPED_TEST(FrontEndRules, ChannelSettingsReachOnlyADriveWithChannelControl)
{
    DriveRequests& r = this->use();
    // The bytes are pairs of input and volume for outputs 0 to 3, so output 1 gets input 1 at
    // volume 64.
    EXPECT_EQ(r.output(IoctlOutput::AudioChannels, {0, 200, 1, 64, 2, 0, 3, 0}), DONE);
    EXPECT_EQ(this->drive->channels()[1], (OutputChannel{1, 64}));
    EXPECT_EQ(r.input(IoctlInput::AudioChannelInfo), DONE);
    EXPECT_EQ(r.block(block::CHANNEL_INFO + 1), 200);  // output 0's volume

    // This drive has audio and Red Book but no channel control. The setting must be refused and
    // the drive keep its first output at {0, 255}.
    DriveRequests& plain = this->use({.capabilities = device_status::AUDIO | device_status::RED_BOOK});
    EXPECT_EQ(plain.output(IoctlOutput::AudioChannels, {1, 1, 0, 0, 2, 0, 3, 0}), failed(DriverError::UnknownCommand));
    EXPECT_EQ(this->drive->channels()[0], (OutputChannel{0, 255}));
}

// The table drive shows what the front end asks of a drive: disc terms only.
TEST(FrontEndSeam, ADriveIsAskedInFramesNotRequestBytes)
{
    VirtualClock clock;
    // The drive is set up inside a lambda and declared before the machine, which is given a
    // reference to it and so must go first.
    TableDrive drive = [&clock] {
        TableDrive d(clock);
        // A single track from 00:02:00, the first frame a sector number can name, up to a lead-out
        // at 30 minutes, so the requests below stay on the disc.
        d.tracks = {{HSG_OFFSET, protocol::ADR_POSITION}};
        d.leadOut = at(30, 0, 0);
        d.capabilityBits = TYPICAL_CAPABILITIES;
        return d;
    }();
    Machine machine(clock);
    machine.attachDrive(LETTER_D, drive);
    DriveRequests r(machine);
    r.play(at(2, 0, 0), 300);
    r.stop();
    r.stop();
    // From here on the start goes out as a sector number. The seek to 03:00:00 is sent as sector
    // 13350, and the drive must still be asked for frame 13500.
    r.addressingMode = protocol::AddressingMode::Hsg;
    r.seek(at(3, 0, 0));
    r.output(IoctlOutput::LockDoor, {protocol::LOCK});
    r.output(IoctlOutput::LockDoor, {protocol::UNLOCK});
    r.output(IoctlOutput::ResetDrive);
    // The list is compared as a whole, so an extra or repeated call to the drive fails as well.
    // The two equal stop requests reach it as "pause" and then "stop".
    EXPECT_EQ(drive.asked, (std::vector<std::string>{"play 9000 300", "pause", "stop", "seek 13500", "lock", "unlock",
                                                     "reset"}));
}

} // namespace
