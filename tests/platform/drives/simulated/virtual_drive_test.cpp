/*
 * Drives a simulated CD-ROM drive through driver requests and checks the status words, reply
 * blocks and drive state that come back. A test describes the drive in a config, builds a rig that
 * attaches it to a machine, sends requests through the inherited helpers and moves a shared
 * virtual clock to let time pass. Play position, spin-up and scripted events all follow that
 * clock, so a test decides exactly when they happen. Replies carry BUSY as long as audio is
 * playing, so many tests use the status word to see whether a play has ended.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "platform/dos/machine.h"
#include "platform/drives/simulated/simulation.h"
#include "platform/drives/simulated/virtual_drive.h"
#include "platform/dos/drive_requests.h"

using namespace talv;
using namespace talv::test;

namespace {

uint32_t at(uint32_t m, uint32_t s, uint32_t f) { return msfFrames(m, s, f); }

// CONTROL/ADR bytes of the table of contents.
constexpr uint8_t AUDIO_TRACK = protocol::ADR_POSITION;
// In the Q channel strings further down, a data track's byte reads 41 and an audio track's reads
// 01.
constexpr uint8_t DATA_TRACK = protocol::CONTROL_DATA | protocol::ADR_POSITION;

// Holds the two objects that must exist before the request helpers are built. As the first base of
// the rig it is constructed ahead of DriveRequests, which takes the machine; as plain members of
// the rig they would come too late. Inside it, the clock has to precede the machine for the same
// reason.
struct ClockAndMachine {
    VirtualClock clock;
    Machine machine{clock};
};

// A simulated drive on D: behind a redirector, sent requests byte for byte
// the way the player builds them.
class DriveRig : ClockAndMachine, public DriveRequests {
public:
    // The config is taken by value and moved into the drive, so a test can change its own copy
    // afterwards and build a second rig from it.
    explicit DriveRig(VirtualDriveConfig config = withDisc(demoDisc()))
        : DriveRequests(machine), drive(std::make_unique<VirtualDrive>(clock, std::move(config)))
    {
        machine.attachDrive(LETTER_D, *drive);
    }

    // Starts from the default config, which has no disc, and changes nothing but the disc. Callers
    // then adjust other fields before they build the rig.
    static VirtualDriveConfig withDisc(VirtualDisc disc)
    {
        VirtualDriveConfig c;
        c.disc = std::move(disc);
        return c;
    }

    using ClockAndMachine::clock;
    // The rig owns the drive. Tests go through this pointer for what a request cannot do, such as
    // moving the door by hand or looking at the drive's state directly.
    std::unique_ptr<VirtualDrive> drive;
};

// Track 1 is data from 00:02:00, tracks 2 and 3 are audio from 20:00:00 and 25:00:00, and the
// lead-out is at 30:00:00. Track 3 also has a pregap of two seconds. The round numbers make
// expected replies easy to work out.
VirtualDisc mixedDisc()
{
    VirtualDisc d;
    d.tracks = {{at(0, 2, 0), DATA_TRACK, 0}, {at(20, 0, 0), AUDIO_TRACK, 0}, {at(25, 0, 0), AUDIO_TRACK, at(0, 2, 0)}};
    d.leadOut = at(30, 0, 0);
    return d;
}

// Runs one request per row on a drive with the door open or closed and compares the whole status
// word, so an unexpected BUSY bit fails the row just as a wrong error code does.
TEST(VirtualDriveStatus, EveryReplyIsDoneWithTheErrorCodeInTheLowByte)
{
    struct Case {
        const char* what;
        bool doorOpen;
        // A function rather than data, because the rows call different helpers with different
        // arguments on a rig that does not exist yet when the table is built.
        std::function<uint16_t(DriveRig&)> request;
        uint16_t status;
    };
    // With the door open, requests that need the disc answer NotReady: Q channel, table of
    // contents, play, seek, stop and resume. Those about the drive itself, such as status, drive
    // bytes, lock and close tray, still succeed.
    const Case cases[] = {
        {"device status", false, [](DriveRig& r) { return r.input(IoctlInput::DeviceStatus); }, DONE},
        {"device status, door open", true, [](DriveRig& r) { return r.input(IoctlInput::DeviceStatus); }, DONE},
        {"media changed, door open", true, [](DriveRig& r) { return r.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL}); }, DONE},
        {"drive bytes, door open", true, [](DriveRig& r) { return r.input(IoctlInput::DriveBytes); }, DONE},
        {"unknown command", false, [](DriveRig& r) { return r.simple(UNKNOWN_COMMAND); }, failed(DriverError::UnknownCommand)},
        {"unknown input block", false, [](DriveRig& r) { return r.ioctl(protocol::code(Command::IoctlInput), UNKNOWN_INPUT_BLOCK, 2); }, failed(DriverError::UnknownCommand)},
        {"unknown output block", false, [](DriveRig& r) { return r.ioctl(protocol::code(Command::IoctlOutput), UNKNOWN_OUTPUT_BLOCK, 2); }, failed(DriverError::UnknownCommand)},
        {"Q channel, door open", true, [](DriveRig& r) { return r.input(IoctlInput::QChannel, {Q_BYTE_1}); }, failed(DriverError::NotReady)},
        {"disk info, door open", true, [](DriveRig& r) { return r.input(IoctlInput::AudioDiskInfo); }, failed(DriverError::NotReady)},
        {"track info, door open", true, [](DriveRig& r) { return r.input(IoctlInput::AudioTrackInfo, {1}); }, failed(DriverError::NotReady)},
        {"play, door open", true, [](DriveRig& r) { return r.play(at(0, 2, 0), 75); }, failed(DriverError::NotReady)},
        {"seek, door open", true, [](DriveRig& r) { return r.seek(at(0, 2, 0)); }, failed(DriverError::NotReady)},
        {"stop, door open", true, [](DriveRig& r) { return r.stop(); }, failed(DriverError::NotReady)},
        {"resume, door open", true, [](DriveRig& r) { return r.resume(); }, failed(DriverError::NotReady)},
        {"play", false, [](DriveRig& r) { return r.play(at(0, 2, 0), 75); }, BUSY | DONE},
        {"stop while idle", false, [](DriveRig& r) { return r.stop(); }, DONE},
        {"resume with nothing to resume", false, [](DriveRig& r) { return r.resume(); }, failed(DriverError::GeneralFailure)},
        {"lock, door open", true, [](DriveRig& r) { return r.output(IoctlOutput::LockDoor, {protocol::LOCK}); }, DONE},
        {"close tray", true, [](DriveRig& r) { return r.output(IoctlOutput::CloseTray); }, DONE},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
        config.doorOpen = c.doorOpen;
        // A new rig for each row keeps a play started by one row from adding BUSY to the status of
        // the next.
        DriveRig rig(config);
        EXPECT_EQ(c.request(rig), c.status) << c.what;
    }
}

// A default config has a closed door and no disc, so NotReady here comes from the missing disc and
// not from the door.
TEST(VirtualDriveStatus, NoDiscIsNotReadyAndShowsInTheStatusBits)
{
    DriveRig rig(VirtualDriveConfig{});
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), failed(DriverError::NotReady));
    EXPECT_EQ(rig.play(at(0, 2, 0), 75), failed(DriverError::NotReady));
    // Masked to one bit, because the status also carries capability and lock bits that this test
    // does not care about.
    EXPECT_EQ(rig.deviceStatus() & device_status::NO_DISC, device_status::NO_DISC);
}

// The device status is built from two sources: capability bits copied from the config, and state
// bits worked out from the door, lock, disc and play.
TEST(VirtualDriveStatus, DeviceStatusCombinesCapabilitiesWithDoorLockDiscAndPlay)
{
    namespace B = device_status;
    struct Case {
        uint32_t capabilities;
        bool doorOpen, locked, disc, playing;
        uint32_t expected;
    };
    // The lock bit is inverted: it is set when the door is unlocked. In the third row a disc is in
    // the drive, yet NO_DISC is expected, because an open door hides the disc.
    const Case cases[] = {
        {B::AUDIO, false, true, true, false, B::AUDIO},
        {B::AUDIO, false, false, true, false, B::AUDIO | B::DOOR_UNLOCKED},
        {B::AUDIO | B::RED_BOOK, true, false, true, false, B::AUDIO | B::RED_BOOK | B::DOOR_OPEN | B::DOOR_UNLOCKED | B::NO_DISC},
        {TYPICAL_CAPABILITIES, false, true, false, false, TYPICAL_CAPABILITIES | B::NO_DISC},
        {TYPICAL_CAPABILITIES, false, true, true, true, TYPICAL_CAPABILITIES | B::AUDIO_PLAYING},
        // The state bits cannot be configured away from the state.
        {B::AUDIO | B::DOOR_OPEN | B::NO_DISC, false, true, true, false, B::AUDIO},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config;
        config.capabilities = c.capabilities;
        config.doorOpen = c.doorOpen;
        config.locked = c.locked;
        if (c.disc) config.disc = demoDisc();
        // The start is given, the end is left empty and the last field says the play is not
        // paused.
        if (c.playing) config.playing = StartPlay{at(0, 2, 0), {}, false};
        DriveRig rig(config);
        EXPECT_EQ(rig.deviceStatus(), c.expected) << std::hex << c.capabilities;
    }
}

// The Q string holds control/ADR, track, index, time within the track and time on the disc, in
// that order. Both times must advance together until the head crosses into the next track, where
// only the track time starts again.
TEST(VirtualDrivePlay, TheHeadMovesSeventyFiveFramesASecondAndTheQChannelFollows)
{
    DriveRig rig;
    ASSERT_EQ(rig.play(at(0, 2, 0), at(10, 0, 0)), BUSY | DONE);
    EXPECT_EQ(rig.q(), "01 01 01 00:00:00 00:02:00");
    // 10.5 s is 787.5 frames, rounded down to 787, which is 10 seconds and 37 frames. The disc
    // time is two seconds ahead because track 1 starts at 00:02:00.
    rig.clock.advance(10.5);
    EXPECT_EQ(rig.q(), "01 01 01 00:10:37 00:12:37");
    rig.clock.advance(252.0);  // into track 2, which starts at 04:14:20
    EXPECT_EQ(rig.q(), "01 02 01 00:10:17 04:24:37");
    // The play lasts ten minutes and only 262.5 seconds have gone by, so the drive is still busy.
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), BUSY | DONE);
}

// Track numbers above nine tell BCD from binary, since 12 is 0x12 in one and 0x0C in the other. In
// a pregap the index is 0 and the track time is the distance left to the start of the track.
TEST(VirtualDrivePlay, QChannelTrackAndIndexAreBcdAndPregapsCountDown)
{
    VirtualDisc disc = demoDisc();
    // Element 10 is track 11. The pregap has to be set before the rig is built, because withDisc
    // takes its own copy of the disc.
    disc.tracks[10].pregap = at(0, 2, 0);
    DriveRig rig(DriveRig::withDisc(disc));
    const VirtualTrack& eleven = disc.tracks[10];
    const VirtualTrack& twelve = disc.tracks[11];
    struct Case {
        uint32_t head;
        std::string expected;  // control, track, index, track time
    };
    // With a pregap of 150 frames, the frame 150 before the start of track 11 still belongs to it
    // and reads 00:02:00. One frame earlier belongs to track 10, index 1.
    const Case cases[] = {
        {twelve.start + at(0, 1, 5), "01 12 01 00:01:05"},
        {eleven.start, "01 11 01 00:00:00"},
        {eleven.start - 1, "01 11 00 00:00:01"},
        {eleven.start - at(0, 2, 0), "01 11 00 00:02:00"},
        {eleven.start - at(0, 2, 0) - 1, "01 10 01"},
        {disc.tracks[8].start + at(1, 0, 0), "01 09 01 01:00:00"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(rig.seek(c.head), DONE);
        // Only as much of the reply is compared as the row gives, which lets the track 10 row
        // leave out its track time.
        EXPECT_EQ(rig.q().substr(0, c.expected.size()), c.expected) << c.head;
    }
}

// An HSG address counts from 00:02:00, so it is 150 less than the frame number. Frame 12:34:56 is
// 56606, or HSG 56456. A drive that left out the offset would show 12:32:56 in the HSG pass.
TEST(VirtualDrivePlay, RedBookAndHsgStartsAddressTheSameFrame)
{
    for (protocol::AddressingMode mode : {protocol::AddressingMode::Hsg, protocol::AddressingMode::RedBook}) {
        DriveRig rig;
        rig.addressingMode = mode;
        ASSERT_EQ(rig.play(at(12, 34, 56), 300), BUSY | DONE);
        // The disc time starts at character 18 of the Q string, after three two-digit fields and
        // the track time with their spaces.
        EXPECT_EQ(rig.q().substr(18), "12:34:56") << int(mode);
        ASSERT_EQ(rig.seek(at(1, 2, 3)), DONE);
        EXPECT_EQ(rig.q().substr(18), "01:02:03") << int(mode);
    }
}

// A play is checked as a whole before it starts: both ends must lie on the disc and no part may
// touch a data track. The two refusals have different error codes.
TEST(VirtualDrivePlay, RangesOffTheDiscOrIntoDataAreRefused)
{
    struct Case {
        const char* what;
        uint32_t start, count;
        uint16_t status;
    };
    const uint32_t leadOut = mixedDisc().leadOut;
    // The lead-out is frame 135000 and the end of a range is exclusive, so 75 frames from 134925
    // fit and 76 do not. A range that overlaps the data track only in part is refused like one
    // that lies inside it. A count of zero succeeds but starts nothing, hence no BUSY.
    const Case cases[] = {
        {"audio track", at(20, 0, 0), 75, BUSY | DONE},
        {"up to the lead-out", leadOut - 75, 75, BUSY | DONE},
        {"past the lead-out", leadOut - 75, 76, failed(DriverError::SectorNotFound)},
        {"at the lead-out", leadOut, 1, failed(DriverError::SectorNotFound)},
        {"in the lead-in", at(0, 1, 0), 75, failed(DriverError::SectorNotFound)},
        {"in the data track", at(0, 2, 0), 75, failed(DriverError::GeneralFailure)},
        {"audio running into data", at(19, 59, 0), 150, failed(DriverError::GeneralFailure)},
        {"no sectors", at(20, 0, 0), 0, DONE},
    };
    for (const Case& c : cases) {
        DriveRig rig(DriveRig::withDisc(mixedDisc()));
        EXPECT_EQ(rig.play(c.start, c.count), c.status) << c.what;
    }
}

// Writes the play request into memory field by field. The play helper takes a frame number, and a
// frame number cannot express second 60 or frame 75.
TEST(VirtualDrivePlay, AddressesADriveCannotTakeAreRefused)
{
    struct Case {
        const char* what;
        uint32_t capabilities;
        uint8_t mode;
        // In Red Book mode the bytes are frame, second, minute and zero; in HSG mode they are a
        // sector number with the low byte first.
        std::array<uint8_t, 4> start;
        uint16_t status;
    };
    constexpr uint8_t RED_BOOK = uint8_t(protocol::AddressingMode::RedBook), HSG = uint8_t(protocol::AddressingMode::Hsg);
    // The HSG bytes 0, 1, 0, 0 make sector 256, which is frame 406 or 00:05:31, well inside the
    // disc. An addressing mode the drive does not support gives UnknownCommand, while a malformed
    // position gives SectorNotFound.
    const Case cases[] = {
        {"second 60", TYPICAL_CAPABILITIES, RED_BOOK, {0, 60, 3, 0}, failed(DriverError::SectorNotFound)},
        {"frame 75", TYPICAL_CAPABILITIES, RED_BOOK, {75, 0, 3, 0}, failed(DriverError::SectorNotFound)},
        {"addressing mode 2", TYPICAL_CAPABILITIES, UNKNOWN_ADDRESSING_MODE, {0, 0, 3, 0}, failed(DriverError::UnknownCommand)},
        {"Red Book on an HSG-only drive", device_status::AUDIO, RED_BOOK, {0, 0, 3, 0}, failed(DriverError::UnknownCommand)},
        {"HSG on an HSG-only drive", device_status::AUDIO, HSG, {0, 1, 0, 0}, BUSY | DONE},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
        config.capabilities = c.capabilities;
        DriveRig rig(config);
        rig.memory.write8(HEADER + header::COMMAND, protocol::code(Command::PlayAudio));
        rig.memory.write8(HEADER + header::ADDRESSING_MODE, c.mode);
        for (uint32_t i = 0; i < 4; ++i) rig.memory.write8(HEADER + header::PLAY_START + i, c.start[i]);
        // The sector count is 32 bits wide and is written as two words, the low one first: 300 and
        // then 0.
        rig.memory.write16(HEADER + header::PLAY_SECTORS, 300);
        rig.memory.write16(HEADER + header::PLAY_SECTORS + 2, 0);
        EXPECT_EQ(rig.send(), c.status) << c.what;
    }
}

// No request ends this play. The drive notices from the clock that the 150 frames, or two seconds,
// are over.
TEST(VirtualDrivePlay, APlayEndsByItselfAfterItsLastSector)
{
    DriveRig rig;
    ASSERT_EQ(rig.play(at(1, 0, 0), 150), BUSY | DONE);
    rig.clock.advance(1.99);
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), BUSY | DONE);
    rig.clock.advance(0.01);
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_FALSE(rig.drive->playing());
    // The head rests on the last frame played, and there is nothing to resume.
    rig.clock.advance(30);
    // The play covers 01:00:00 up to but not including 01:02:00, so the last frame is 01:01:74.
    EXPECT_EQ(rig.q().substr(18), "01:01:74");
    EXPECT_EQ(rig.resume(), failed(DriverError::GeneralFailure));
}

// The first stop acts as a pause: it keeps both the position and the end of the play, and time
// spent paused does not count.
TEST(VirtualDrivePlay, StopPausesAtTheFrameAndResumeFinishesTheSamePlay)
{
    DriveRig rig;
    ASSERT_EQ(rig.play(at(1, 0, 0), at(0, 10, 0)), BUSY | DONE);
    rig.clock.advance(4);
    EXPECT_EQ(rig.stop(), DONE);
    EXPECT_TRUE(rig.drive->paused());
    rig.clock.advance(60);
    // Four seconds were played before the stop, and the minute since then has not moved the head.
    EXPECT_EQ(rig.q().substr(18), "01:04:00");
    // A paused drive does not report BUSY, so the status word alone cannot tell paused from
    // stopped.
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_EQ(rig.resume(), BUSY | DONE);
    rig.clock.advance(2);
    EXPECT_EQ(rig.q().substr(18), "01:06:00");
    // Six seconds were left: the play still ends at 01:10:00.
    rig.clock.advance(3.99);
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), BUSY | DONE);
    rig.clock.advance(0.01);
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_EQ(rig.q().substr(18), "01:09:74");
}

// A stop during a play keeps a resume point, and a stop while paused drops it. Both succeed and
// both leave the head where it was, at 01:01:00 after one second.
TEST(VirtualDrivePlay, ASecondStopForgetsTheResumePoint)
{
    DriveRig rig;
    rig.play(at(1, 0, 0), 750);
    rig.clock.advance(1);
    EXPECT_EQ(rig.stop(), DONE);
    EXPECT_EQ(rig.stop(), DONE);
    EXPECT_FALSE(rig.drive->paused());
    EXPECT_EQ(rig.resume(), failed(DriverError::GeneralFailure));
    EXPECT_EQ(rig.q().substr(18), "01:01:00");
}

// Runs the same pause twice, then ends it once with a seek and once with a reset. After either one
// a resume must fail.
TEST(VirtualDrivePlay, SeekAndResetEndThePlayAndItsResumePoint)
{
    for (bool reset : {false, true}) {
        DriveRig rig;
        rig.play(at(1, 0, 0), 750);
        rig.clock.advance(1);
        rig.stop();
        EXPECT_EQ(reset ? rig.output(IoctlOutput::ResetDrive) : rig.seek(at(3, 0, 0)), DONE);
        EXPECT_EQ(rig.resume(), failed(DriverError::GeneralFailure)) << reset;
        // A reset leaves the head at the paused frame, while a seek moves it to the target.
        EXPECT_EQ(rig.q().substr(18), reset ? "01:01:00" : "03:00:00");
    }
}

// The second play needs no stop before it. It also replaces the end of the first one.
TEST(VirtualDrivePlay, ANewPlayReplacesARunningOne)
{
    DriveRig rig;
    rig.play(at(1, 0, 0), 750);
    rig.clock.advance(2);
    EXPECT_EQ(rig.play(at(20, 0, 0), 75), BUSY | DONE);
    rig.clock.advance(1);
    // The first play would have run for ten seconds. The drive is idle one second after the second
    // play began, so the new 75-frame length is the one that counts.
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_EQ(rig.q().substr(18), "20:00:74");
}

// A config can put the drive in the middle of a play or of a pause before any request has been
// sent.
TEST(VirtualDrivePlay, ADriveMayAlreadyBePlayingWhenTheProgramStarts)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.playing = StartPlay{at(12, 34, 0), {}, false};
    DriveRig rig(config);
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), BUSY | DONE);
    // The head is in track 3. Its track time of 04:31:50 places the start of that track at
    // 08:02:25.
    EXPECT_EQ(rig.q(), "01 03 01 04:31:50 12:34:00");

    // The second field is where the play ends, not its length, so one second remains. The last
    // field makes it start paused.
    config.playing = StartPlay{at(12, 34, 0), at(12, 35, 0), true};
    DriveRig paused(config);
    EXPECT_EQ(paused.input(IoctlInput::DeviceStatus), DONE);
    EXPECT_EQ(paused.resume(), BUSY | DONE);
    // Sixty seconds are far more than the one second left. Had 12:35:00 been taken as a length,
    // the drive would still be playing.
    paused.clock.advance(60);
    EXPECT_EQ(paused.input(IoctlInput::DeviceStatus), DONE);
}

// Follows one drive through lock, refused eject, unlock, eject and close. The steps depend on each
// other, so their order matters.
TEST(VirtualDriveDoor, EjectOpensAnUnlockedDoorOnlyAndEndsThePlay)
{
    DriveRig rig;
    rig.play(at(1, 0, 0), 750);
    // Locking does not disturb the play, and the reply is still marked BUSY.
    EXPECT_EQ(rig.output(IoctlOutput::LockDoor, {protocol::LOCK}), BUSY | DONE);
    EXPECT_TRUE(rig.drive->locked());
    EXPECT_EQ(rig.deviceStatus() & device_status::DOOR_UNLOCKED, 0u);
    // A refused eject leaves the audio running, which is why the error comes together with BUSY.
    EXPECT_EQ(rig.output(IoctlOutput::Eject), BUSY | failed(DriverError::GeneralFailure));
    EXPECT_FALSE(rig.drive->doorOpen());

    EXPECT_EQ(rig.output(IoctlOutput::LockDoor, {protocol::UNLOCK}), BUSY | DONE);
    EXPECT_EQ(rig.deviceStatus() & device_status::DOOR_UNLOCKED, device_status::DOOR_UNLOCKED);
    // No BUSY here, because the play has already ended by the time the reply is written.
    EXPECT_EQ(rig.output(IoctlOutput::Eject), DONE);
    EXPECT_TRUE(rig.drive->doorOpen());
    EXPECT_FALSE(rig.drive->playing());
    EXPECT_EQ(rig.deviceStatus() & (device_status::DOOR_OPEN | device_status::NO_DISC),
              device_status::DOOR_OPEN | device_status::NO_DISC);
    EXPECT_EQ(rig.output(IoctlOutput::Eject), DONE);  // already open

    EXPECT_EQ(rig.output(IoctlOutput::CloseTray), DONE);
    EXPECT_FALSE(rig.drive->doorOpen());
    EXPECT_EQ(rig.deviceStatus() & (device_status::DOOR_OPEN | device_status::NO_DISC), 0u);
    // Closing the door brings the disc back but not the play that the eject ended.
    EXPECT_EQ(rig.resume(), failed(DriverError::GeneralFailure));
}

// The argument true stands for the pin hole and opens the door despite the lock. The return value
// tells whether the door opened.
TEST(VirtualDriveDoor, TheEjectButtonHonoursTheLockButThePinHoleDoesNot)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.locked = true;
    DriveRig rig(config);
    EXPECT_FALSE(rig.drive->openDoorByHand());
    EXPECT_FALSE(rig.drive->doorOpen());
    EXPECT_TRUE(rig.drive->openDoorByHand(true));
    EXPECT_TRUE(rig.drive->doorOpen());
}

// Goes through the three answers of the media byte: not changed, changed and unknown. Closing the
// door counts as a change even when the same disc is inside, since the drive cannot tell.
TEST(VirtualDriveDoor, MediaChangedIsReportedOnceAfterADiscCameIn)
{
    DriveRig rig;
    // Each call is one poll by the player. Reading "changed" also clears it, so two calls in a row
    // can give different answers.
    auto mediaByte = [&rig] {
        EXPECT_EQ(rig.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL}), DONE);
        return rig.block(block::MEDIA_BYTE);
    };
    EXPECT_EQ(mediaByte(), protocol::MEDIA_NOT_CHANGED);
    rig.drive->openDoorByHand();
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGE_UNKNOWN);  // an open tray cannot know
    rig.drive->closeDoorByHand();
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGED);
    EXPECT_EQ(mediaByte(), protocol::MEDIA_NOT_CHANGED);
    // The door is closed this time, so the unknown answer comes from the missing disc alone.
    rig.drive->removeDisc();
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGE_UNKNOWN);
    rig.drive->insertDisc(mixedDisc());
    EXPECT_EQ(mediaByte(), protocol::MEDIA_CHANGED);
    EXPECT_EQ(mediaByte(), protocol::MEDIA_NOT_CHANGED);
    rig.input(IoctlInput::AudioDiskInfo);
    EXPECT_EQ(rig.block(block::DISK_LEAD_OUT + protocol::red_book::MINUTE), 30);  // the new disc's lead-out minute

    // A drive can also start with a change not yet reported, so that the very first poll sees it.
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.mediaChanged = true;
    DriveRig fresh(config);
    fresh.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL});
    EXPECT_EQ(fresh.block(block::MEDIA_BYTE), protocol::MEDIA_CHANGED);
}

// The spin-up time runs from the moment the tray closes. Until it is over, requests that read the
// disc fail although the door is shut.
TEST(VirtualDriveDoor, ADiscNeedsItsSpinUpTimeAfterTheDoorCloses)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.doorOpen = true;
    config.spinUpSeconds = 3;
    DriveRig rig(config);
    EXPECT_EQ(rig.output(IoctlOutput::CloseTray), DONE);
    rig.clock.advance(2.9);
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), failed(DriverError::NotReady));
    // Device status does not need the disc and succeeds during spin-up.
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), DONE);
    rig.clock.advance(0.1);
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), DONE);
}

// The drive writes exactly as many bytes as it counts and must not touch the rest of the caller's
// buffer. None of these drives holds a disc, which shows that the request does not need one.
TEST(VirtualDriveInfo, DriveBytesCarryTheirCountAndLeaveTheRestOfTheBuffer)
{
    struct Case {
        std::string text;
        std::optional<size_t> count;
        std::string expected;  // the first 52 drive bytes as text
    };
    // This is what an untouched buffer looks like: 51 question marks and a star in the last place.
    // Any character of it left in the result is a byte the drive did not write.
    const std::string fill = std::string(51, '?') + "*";
    // A count above the text length pads with spaces: 28 characters and 24 spaces make 52. A
    // smaller count cuts the text, and an empty count means its full length. The last row fills
    // all 52 bytes, so even the star must be overwritten.
    const Case cases[] = {
        {"TALVERN VIRTUAL CD-ROM DRIVE", 52, "TALVERN VIRTUAL CD-ROM DRIVE" + std::string(24, ' ')},
        {"SHORT", {}, "SHORT" + fill.substr(5)},
        {"CUT HERE", 3, "CUT" + fill.substr(3)},
        {std::string(51, 'x') + "b", {}, std::string(51, 'x') + "b"},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config;
        config.driveBytes = c.text;
        config.driveByteCount = c.count;
        DriveRig rig(config);
        // The player pre-fills the buffer before it asks.
        for (uint32_t i = 0; i < 51; ++i) rig.memory.write8(BLOCK + block::DRIVE_BYTES + i, '?');
        rig.memory.write8(BLOCK + block::DRIVE_BYTES + 51, '*');
        EXPECT_EQ(rig.input(IoctlInput::DriveBytes), DONE);
        EXPECT_EQ(rig.block(block::DRIVE_BYTE_COUNT), c.count.value_or(c.text.size()));
        std::string got;
        for (uint32_t i = 0; i < 52; ++i) got += char(rig.block(block::DRIVE_BYTES + i));
        EXPECT_EQ(got, c.expected);
    }
}

// Positions are returned in Red Book order, frame first, so the lead-out 30:00:00 is read back as
// 0, 0, 30, 0. The tracks run from 1 to 3, and the rows include the numbers just outside that
// range.
TEST(VirtualDriveInfo, TheTableOfContentsComesFromTheDisc)
{
    DriveRig rig(DriveRig::withDisc(mixedDisc()));
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), DONE);
    namespace rb = protocol::red_book;
    EXPECT_EQ(std::vector<int>({rig.block(block::DISK_FIRST_TRACK), rig.block(block::DISK_LAST_TRACK),
                                rig.block(block::DISK_LEAD_OUT + rb::FRAME), rig.block(block::DISK_LEAD_OUT + rb::SECOND),
                                rig.block(block::DISK_LEAD_OUT + rb::MINUTE), rig.block(block::DISK_LEAD_OUT + rb::ZERO)}),
              std::vector<int>({1, 3, 0, 0, 30, 0}));
    struct Case {
        uint8_t track;
        uint16_t status;
        std::vector<int> bytes;  // start frame, second, minute, 0, control
    };
    const Case cases[] = {
        {1, DONE, {0, 2, 0, 0, DATA_TRACK}},
        {3, DONE, {0, 0, 25, 0, AUDIO_TRACK}},
        {0, failed(DriverError::SectorNotFound), {}},
        {4, failed(DriverError::SectorNotFound), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rig.input(IoctlInput::AudioTrackInfo, {c.track}), c.status) << int(c.track);
        // Rows for refused tracks have no expected bytes, as the block holds no answer worth
        // comparing.
        if (c.bytes.empty()) continue;
        EXPECT_EQ(std::vector<int>({rig.block(block::TRACK_START + rb::FRAME), rig.block(block::TRACK_START + rb::SECOND),
                                    rig.block(block::TRACK_START + rb::MINUTE), rig.block(block::TRACK_START + rb::ZERO),
                                    rig.block(block::TRACK_CONTROL)}),
                  c.bytes);
    }
}

// The settings are four pairs, one for each output: the input channel it plays and then its
// volume.
TEST(VirtualDriveInfo, ChannelSettingsAreKeptOnlyByADriveWithChannelControl)
{
    DriveRig rig;
    // Output 0 gets volume 200 and output 1 gets 64. Two different values show up a mix-up of
    // outputs when the settings are read back.
    EXPECT_EQ(rig.output(IoctlOutput::AudioChannels, {0, 200, 1, 64, 2, 0, 3, 0}), DONE);
    EXPECT_EQ(rig.drive->channelSettings(), (std::array<uint8_t, 8>{0, 200, 1, 64, 2, 0, 3, 0}));
    EXPECT_EQ(rig.input(IoctlInput::AudioChannelInfo), DONE);
    EXPECT_EQ(rig.block(block::CHANNEL_INFO + 1), 200);  // output 0's volume
    EXPECT_EQ(rig.block(block::CHANNEL_INFO + 3), 64);   // output 1's

    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    // These capabilities leave out channel control, so the request is refused and the settings
    // stay at their start values: each output plays its own channel at volume 255.
    config.capabilities = device_status::AUDIO | device_status::RED_BOOK;
    DriveRig plain(config);
    EXPECT_EQ(plain.output(IoctlOutput::AudioChannels, {1, 1, 0, 0, 2, 0, 3, 0}), failed(DriverError::UnknownCommand));
    EXPECT_EQ(plain.drive->channelSettings(), (std::array<uint8_t, 8>{0, 255, 1, 255, 2, 255, 3, 255}));
}

// Both IOCTL inputs count under one command code, whatever control block they ask for. A request
// that fails with an unknown command is counted too, which makes four in total.
TEST(VirtualDriveInfo, RequestsAreCountedByCommand)
{
    DriveRig rig;
    rig.input(IoctlInput::DeviceStatus);
    rig.input(IoctlInput::QChannel, {Q_BYTE_1});
    rig.play(at(0, 2, 0), 75);
    rig.simple(UNKNOWN_COMMAND);
    EXPECT_EQ(rig.drive->requestsServed(protocol::code(Command::IoctlInput)), 2u);
    EXPECT_EQ(rig.drive->requestsServed(protocol::code(Command::PlayAudio)), 1u);
    EXPECT_EQ(rig.drive->requestsServed(UNKNOWN_COMMAND), 1u);
    EXPECT_EQ(rig.drive->requestsServed(), 4u);
}

// Each entry names a command, optionally a control block, the number of failures and the error.
// Once the number is used up, the request works normally.
TEST(VirtualDriveFaults, ARequestFailsItsGivenNumberOfTimes)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.faults.failures = {
        {protocol::code(Command::IoctlInput), protocol::code(IoctlInput::AudioDiskInfo), 2, DriverError::GeneralFailure},
        {protocol::code(Command::PlayAudio), {}, 1, DriverError::NotReady},
    };
    DriveRig rig(config);
    EXPECT_EQ(rig.input(IoctlInput::AudioTrackInfo, {1}), DONE);  // another control block
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), failed(DriverError::GeneralFailure));
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), failed(DriverError::GeneralFailure));
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), DONE);
    // The entry for play names no control block, and one failure is enough to use it up. The
    // failed play starts nothing, so its status has no BUSY.
    EXPECT_EQ(rig.play(at(0, 2, 0), 75), failed(DriverError::NotReady));
    EXPECT_EQ(rig.play(at(0, 2, 0), 75), BUSY | DONE);
}

// While the drive is not ready this fault comes before all other checks. The scripted power-on at
// five seconds ends it.
TEST(VirtualDriveFaults, ADriveThatIsNotReadyFailsEveryRequestUntilPoweredOn)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.faults.notReady = true;
    config.events = {{5, DriveEventAction::PowerOn, {}}};
    DriveRig rig(config);
    // The request fails, but the drive still fills in the status block, which is read straight
    // from memory here.
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), failed(DriverError::NotReady));
    // The failed status still says what the driver knows: no disc.
    EXPECT_EQ(rig.memory.read32(BLOCK + block::STATUS_DWORD), TYPICAL_CAPABILITIES | device_status::DOOR_UNLOCKED | device_status::NO_DISC);
    EXPECT_EQ(rig.input(IoctlInput::DriveBytes), failed(DriverError::NotReady));
    EXPECT_EQ(rig.output(IoctlOutput::LockDoor, {protocol::LOCK}), failed(DriverError::NotReady));
    // The same request gives UnknownCommand on a working drive, so readiness must be checked
    // before the command code.
    EXPECT_EQ(rig.simple(UNKNOWN_COMMAND), failed(DriverError::NotReady));
    rig.clock.advance(5);
    EXPECT_EQ(rig.input(IoctlInput::DeviceStatus), DONE);
    rig.input(IoctlInput::MediaChanged, {MEDIA_BYTE_FILL});
    EXPECT_EQ(rig.block(block::MEDIA_BYTE), protocol::MEDIA_CHANGED);  // a drive just switched on reports a new disc
}

// Starts a play before each eject, so that the BUSY bit shows whether the eject also ended the
// audio.
TEST(VirtualDriveFaults, EjectFaults)
{
    struct Case {
        EjectFault fault;
        uint16_t status;
        bool doorOpen;
    };
    // A failing eject leaves the play running and the door shut. With DoorStaysClosed the drive
    // reports success and the play ends, yet the door does not open. The last row shows that the
    // configured error has no effect without the fault.
    const Case cases[] = {
        {EjectFault::Fails, BUSY | failed(DriverError::ReadFault), false},
        {EjectFault::DoorStaysClosed, DONE, false},
        {EjectFault::None, DONE, true},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
        config.faults.eject = c.fault;
        config.faults.ejectError = DriverError::ReadFault;
        DriveRig rig(config);
        rig.play(at(0, 2, 0), 750);
        EXPECT_EQ(rig.output(IoctlOutput::Eject), c.status) << int(c.fault);
        EXPECT_EQ(rig.drive->doorOpen(), c.doorOpen);
        // The expected 1 relies on DOOR_OPEN being the lowest bit of the device status.
        EXPECT_EQ(rig.deviceStatus() & device_status::DOOR_OPEN, c.doorOpen ? 1u : 0u);
    }
}

// The fault applies to the close request only. The request leaves the door open, while closing by
// hand works and the disc can be read at once.
TEST(VirtualDriveFaults, ATrayThatCannotCloseStillClosesByHand)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.doorOpen = true;
    config.faults.trayCannotClose = true;
    DriveRig rig(config);
    EXPECT_EQ(rig.output(IoctlOutput::CloseTray), failed(DriverError::NotReady));
    EXPECT_TRUE(rig.drive->doorOpen());
    rig.drive->closeDoorByHand();
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), DONE);
}

// The same request is sent before, during and after a play. Only the table of contents is
// affected, since the Q channel still answers while audio plays.
TEST(VirtualDriveFaults, TheTableOfContentsCanBeRefusedWhileAudioPlays)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.faults.tocErrorWhilePlaying = DriverError::GeneralFailure;
    DriveRig rig(config);
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), DONE);
    rig.play(at(0, 2, 0), 750);
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), BUSY | failed(DriverError::GeneralFailure));
    EXPECT_EQ(rig.input(IoctlInput::AudioTrackInfo, {1}), BUSY | failed(DriverError::GeneralFailure));
    EXPECT_EQ(rig.input(IoctlInput::QChannel, {Q_BYTE_1}), BUSY | DONE);
    rig.stop();  // paused is not playing
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), DONE);
}

// Other kinds of Q data replace the position for a set number of reads. A reader must check ADR
// and try again, as the remaining bytes do not hold a track or a full time.
TEST(VirtualDriveFaults, TheFirstQReadsCanCarryAnotherAdr)
{
    for (uint8_t adr : {protocol::ADR_CATALOGUE, protocol::ADR_ISRC}) {
        VirtualDriveConfig config = DriveRig::withDisc(mixedDisc());
        config.faults.otherAdr = adr;
        config.faults.otherAdrReads = 2;
        DriveRig rig(config);
        // The head rests in data track 1, and because nothing plays, the same frame comes back on
        // each read.
        rig.seek(at(1, 0, 5));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(rig.input(IoctlInput::QChannel, {Q_BYTE_1}), DONE);
            EXPECT_EQ(rig.block(block::Q_CONTROL_ADR), protocol::CONTROL_DATA | adr);  // the data track's CONTROL
            EXPECT_EQ(rig.block(block::Q_DISC_FRAME), 5);  // only the frame is a position
        }
        // The third read is a normal position again. The track time is two seconds less than
        // 01:00:05, since track 1 starts at 00:02:00.
        EXPECT_EQ(rig.q(), "41 01 01 00:58:05 01:00:05");
    }
}

// Events are applied when a request arrives, not when the clock moves. Several that are due can
// therefore take effect at a single request.
TEST(VirtualDriveEvents, ScriptedEventsHappenBeforeTheFirstRequestAfterTheirTime)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.locked = true;
    // The list is deliberately not in order of time: the event at 20 s comes first, yet those at 5
    // s and 6 s must not wait for it.
    config.events = {
        {20, DriveEventAction::InsertDisc, mixedDisc()}, {5, DriveEventAction::OpenDoor, {}},
        {6, DriveEventAction::ForceOpenDoor, {}},       {10, DriveEventAction::RemoveDisc, {}},
        {30, DriveEventAction::CloseDoor, {}},
    };
    DriveRig rig(config);
    auto doorAndDisc = [&rig] {
        // The status request has to come before the look at the disc, because it is what makes the
        // drive apply the events that are due.
        uint32_t s = rig.deviceStatus();
        return std::pair<bool, bool>{(s & device_status::DOOR_OPEN) != 0, rig.drive->disc().has_value()};
    };
    rig.clock.set(5.5);  // the button does nothing on a locked drive
    EXPECT_EQ(doorAndDisc(), std::pair(false, true));
    rig.clock.set(6);
    EXPECT_EQ(doorAndDisc(), std::pair(true, true));
    // Only the removal at 10 s has become due since the last check, so the door is still open and
    // the disc is gone.
    rig.clock.set(15);
    EXPECT_EQ(doorAndDisc(), std::pair(true, false));
    rig.clock.set(29.9);
    EXPECT_EQ(doorAndDisc(), std::pair(true, true));
    rig.clock.set(30);
    EXPECT_EQ(doorAndDisc(), std::pair(false, true));
    EXPECT_EQ(rig.input(IoctlInput::AudioDiskInfo), DONE);
    // Minute 30 is the lead-out of the mixed disc, so the disc inserted at 20 s is the one being
    // read.
    EXPECT_EQ(rig.block(block::DISK_LEAD_OUT + protocol::red_book::MINUTE), 30);
}


} // namespace
