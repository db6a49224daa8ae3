/*
 * Sends requests to a simulated CD-ROM drive through the redirector's interrupt call and checks
 * the status words, reply bytes and head position that come back. A test builds a rig from a
 * configuration holding the disc, faults and scripted events; the rig's helpers lay out a request
 * header and a control block in simulated DOS memory, send them and return the status word. Reply
 * data stays in the block, which later requests reuse, so it has to be read before the next one is
 * sent. The tests move the clock by hand, which makes play positions, spin-up and event times
 * exact.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "platform/redirector.h"
#include "platform/simulation.h"
#include "platform/virtual_drive.h"

namespace {

// Bits of the request's status word; an error code shares the word in its low byte, so ERROR |
// DONE | 2 is 0x8102. BUSY reports audio playing and can stand beside ERROR when a request fails
// without ending the play.
constexpr uint16_t DONE = 0x0100, BUSY = 0x0200, ERROR = 0x8000;
// A real-mode segment, unrelated to BUSY although the number is the same.
constexpr uint16_t SEGMENT = 0x0200;
constexpr uint32_t HEADER = DosMemory::linear(SEGMENT, 0);
// The helpers write header bytes up to offset 25, so a block at 28 does not overlap them.
constexpr uint32_t BLOCK = HEADER + 28;  // the transfer buffer follows the header
// Drives are numbered from 0 for A:, and this number goes into CX with the request.
constexpr int LETTER_D = 3;

// Counts absolute frames at 75 a second, so at(0, 2, 0) is 150. The tests also use it for lengths:
// at(0, 10, 0) as a sector count is 750, ten seconds of audio.
uint32_t at(uint32_t m, uint32_t s, uint32_t f) { return msfFrames(m, s, f); }

// A drive on D: behind a redirector, sent requests byte for byte the way
// the player builds them.
class DriveRig {
public:
    // The drive runs on the rig's own clock, so advancing that clock moves the head and brings
    // scripted events due.
    explicit DriveRig(VirtualDriveConfig config = withDisc(demoDisc()))
        : drive(std::make_unique<VirtualDrive>(clock, std::move(config)))
    {
        // The redirector gets a plain pointer; the rig keeps ownership, and tests reach the same
        // drive directly for door, disc and play state.
        redirector.attachDrive(LETTER_D, drive.get());
    }

    // Static because it supplies the constructor's default argument, before any rig exists.
    static VirtualDriveConfig withDisc(VirtualDisc disc)
    {
        VirtualDriveConfig c;
        c.disc = std::move(disc);
        return c;
    }

    // Submits whatever request stands at HEADER: AX 1510h is the call that sends a device request,
    // ES:BX points to the header and CX names the drive. The result is read from the status word
    // at offset 3 of the header, not from a register.
    uint16_t send()
    {
        Registers r;
        r.ax = 0x1510;
        r.es = SEGMENT;
        r.bx = 0;
        r.cx = LETTER_D;
        redirector.interrupt2F(r);
        return memory.read16(HEADER + 3);
    }

    // Builds the whole header and the start of the block. The code goes into block byte 0 and the
    // extra bytes follow from byte 1, so input(11, 7, {1}) asks about track 1 with a block
    // starting 0B 01. Block bytes beyond those keep what they held, which the drive bytes test
    // relies on.
    uint16_t ioctl(uint8_t command, uint8_t code, uint16_t count, std::initializer_list<uint8_t> bytes = {})
    {
        memory.write8(HEADER, 13);
        memory.write8(HEADER + 1, 0);
        memory.write8(HEADER + 2, command);
        // Clears the previous status, so that a DONE seen afterwards belongs to this request.
        memory.write16(HEADER + 3, 0);
        memory.write8(HEADER + 13, addressingMode);
        // The block's offset within SEGMENT equals its distance from HEADER because the header
        // sits at offset 0.
        memory.write16(HEADER + 14, uint16_t(BLOCK - HEADER));
        memory.write16(HEADER + 16, SEGMENT);
        memory.write16(HEADER + 18, count);
        for (uint32_t i = 20; i < 26; ++i) memory.write8(HEADER + i, 0);
        memory.write8(BLOCK, code);
        uint32_t i = 1;
        for (uint8_t b : bytes) memory.write8(BLOCK + i++, b);
        return send();
    }
    // Command 3 asks the drive to fill the block; the code picks which answer, and the reply
    // starts at block byte 1.
    uint16_t input(uint8_t code, uint16_t count, std::initializer_list<uint8_t> bytes = {})
    {
        return ioctl(3, code, count, bytes);
    }
    // Command 12 hands the block to the drive, for eject, lock, reset, channel settings and
    // closing the tray.
    uint16_t output(uint8_t code, uint16_t count, std::initializer_list<uint8_t> bytes = {})
    {
        return ioctl(12, code, count, bytes);
    }

    // The four start-address bytes the player sends for an absolute frame.
    void writeStart(uint32_t to, uint32_t frame)
    {
        // Red Book form, lowest byte first: 12:34:56 is stored as 56, 34, 12, 0.
        if (addressingMode == 1) {
            MsfParts t = msfParts(frame);
            memory.write8(to, t.frame);
            memory.write8(to + 1, t.second);
            memory.write8(to + 2, t.minute);
            memory.write8(to + 3, 0);
        } else {
            // HSG form counts sectors from 00:02:00, hence the 150: 00:02:00 becomes sector 0 and
            // 12:34:56, frame 56606, becomes 56456. The subtraction is unsigned, so frame must be
            // at least 150 here.
            uint32_t sector = frame - 150;
            memory.write16(to, uint16_t(sector));
            memory.write16(to + 2, uint16_t(sector >> 16 & 0xFF));
        }
    }

    // Command 132 takes the start address at offset 14 and the sector count at 18, split into a
    // low word and the next eight bits. A count of 75 is one second.
    uint16_t play(uint32_t startFrame, uint32_t count)
    {
        memory.write8(HEADER + 2, 132);
        memory.write8(HEADER + 3, 0);
        memory.write8(HEADER + 13, addressingMode);
        writeStart(HEADER + 14, startFrame);
        memory.write16(HEADER + 18, uint16_t(count));
        memory.write16(HEADER + 20, uint16_t(count >> 16 & 0xFF));
        return send();
    }
    // Command 131 carries its address at offset 20, where a play has the upper part of its count;
    // the fields before it are zeroed so that an earlier play's start and count do not remain.
    uint16_t seek(uint32_t frame)
    {
        memory.write8(HEADER + 2, 131);
        memory.write8(HEADER + 3, 0);
        memory.write8(HEADER + 13, addressingMode);
        for (uint32_t i = 14; i < 20; ++i) memory.write8(HEADER + i, 0);
        writeStart(HEADER + 20, frame);
        return send();
    }
    // For commands without parameters, and for unknown ones; it clears offsets 14 to 21, where an
    // earlier play or seek left its values.
    uint16_t simple(uint8_t command)
    {
        memory.write8(HEADER + 2, command);
        for (uint32_t i = 14; i < 22; ++i) memory.write8(HEADER + i, 0);
        return send();
    }
    uint16_t stop() { return simple(133); }
    uint16_t resume() { return simple(136); }

    uint8_t block(uint32_t i) const { return memory.read8(BLOCK + i); }
    // Code 6 returns a 32-bit word after the code byte, hence the count of 5. Being a real
    // request, it also lets scripted events that are due take effect first.
    uint32_t deviceStatus()
    {
        input(6, 5);
        return memory.read32(BLOCK + 1);
    }
    // "CA TT II mm:ss:ff MM:SS:FF": CONTROL/ADR, track and index as sent
    // (hex), track time and disc time.
    std::string q()
    {
        // Byte 7 of the reply is skipped between the two times. The disc time starts at character
        // 18 of the text, which is why tests compare substr(18); on "error" that call throws, so a
        // failed read cannot pass unnoticed.
        uint16_t status = input(12, 11, {11});
        if (status & ERROR) return "error";
        char text[64];
        // Track and index are printed in hex because they arrive as BCD: track 11 is byte 0x11 and
        // reads "11". The times are plain binary and printed in decimal.
        std::snprintf(text, sizeof text, "%02X %02X %02X %02u:%02u:%02u %02u:%02u:%02u", block(1), block(2), block(3),
                      block(4), block(5), block(6), block(8), block(9), block(10));
        return text;
    }

    // Declaration order matters: members are built top to bottom, so clock has to exist before
    // drive, and memory before redirector.
    VirtualClock clock;
    DosMemory memory;
    Redirector redirector{memory};
    std::unique_ptr<VirtualDrive> drive;
    // 1 selects Red Book addresses, 0 HSG. It decides both the mode byte in the header and how
    // writeStart encodes a frame, so the two stay in step.
    uint8_t addressingMode = 1;
};

// One data track up to 20:00:00, then two audio tracks, the last with a two-second pregap before
// its start at 25:00:00. The high digit of 0x41 marks data; 0x01 is audio.
VirtualDisc mixedDisc()
{
    VirtualDisc d;
    d.tracks = {{at(0, 2, 0), 0x41, 0}, {at(20, 0, 0), 0x01, 0}, {at(25, 0, 0), 0x01, at(0, 2, 0)}};
    d.leadOut = at(30, 0, 0);
    return d;
}

TEST(VirtualDriveStatus, EveryReplyIsDoneWithTheErrorCodeInTheLowByte)
{
    struct Case {
        const char* what;
        bool doorOpen;
        std::function<uint16_t(DriveRig&)> request;
        uint16_t status;
    };
    // The codes here are 2 for an open door, 3 for an unknown command or block and 12 for a resume
    // without a paused play. Status, media change, drive bytes, lock and closing the tray need no
    // disc, so they succeed with the door open.
    const Case cases[] = {
        {"device status", false, [](DriveRig& r) { return r.input(6, 5); }, DONE},
        {"device status, door open", true, [](DriveRig& r) { return r.input(6, 5); }, DONE},
        {"media changed, door open", true, [](DriveRig& r) { return r.input(9, 2, {2}); }, DONE},
        {"drive bytes, door open", true, [](DriveRig& r) { return r.input(5, 130); }, DONE},
        {"unknown command", false, [](DriveRig& r) { return r.simple(99); }, ERROR | DONE | 3},
        {"unknown input block", false, [](DriveRig& r) { return r.input(99, 2); }, ERROR | DONE | 3},
        {"unknown output block", false, [](DriveRig& r) { return r.output(4, 2); }, ERROR | DONE | 3},
        {"Q channel, door open", true, [](DriveRig& r) { return r.input(12, 11, {11}); }, ERROR | DONE | 2},
        {"disk info, door open", true, [](DriveRig& r) { return r.input(10, 7); }, ERROR | DONE | 2},
        {"track info, door open", true, [](DriveRig& r) { return r.input(11, 7, {1}); }, ERROR | DONE | 2},
        {"play, door open", true, [](DriveRig& r) { return r.play(at(0, 2, 0), 75); }, ERROR | DONE | 2},
        {"seek, door open", true, [](DriveRig& r) { return r.seek(at(0, 2, 0)); }, ERROR | DONE | 2},
        {"stop, door open", true, [](DriveRig& r) { return r.stop(); }, ERROR | DONE | 2},
        {"resume, door open", true, [](DriveRig& r) { return r.resume(); }, ERROR | DONE | 2},
        {"play", false, [](DriveRig& r) { return r.play(at(0, 2, 0), 75); }, BUSY | DONE},
        {"stop while idle", false, [](DriveRig& r) { return r.stop(); }, DONE},
        {"resume with nothing to resume", false, [](DriveRig& r) { return r.resume(); }, ERROR | DONE | 12},
        {"lock, door open", true, [](DriveRig& r) { return r.output(1, 2, {1}); }, DONE},
        {"close tray", true, [](DriveRig& r) { return r.output(5, 1); }, DONE},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
        config.doorOpen = c.doorOpen;
        DriveRig rig(config);
        EXPECT_EQ(c.request(rig), c.status) << c.what;
    }
}

TEST(VirtualDriveStatus, NoDiscIsNotReadyAndShowsInTheStatusBits)
{
    // A default configuration holds no disc, and requests that need one fail with the same code 2
    // as behind an open door.
    DriveRig rig(VirtualDriveConfig{});
    EXPECT_EQ(rig.input(10, 7), ERROR | DONE | 2);
    EXPECT_EQ(rig.play(at(0, 2, 0), 75), ERROR | DONE | 2);
    EXPECT_EQ(rig.deviceStatus() & DriveStatusBits::NO_DISC, DriveStatusBits::NO_DISC);
}

TEST(VirtualDriveStatus, DeviceStatusCombinesCapabilitiesWithDoorLockDiscAndPlay)
{
    using B = DriveStatusBits;
    struct Case {
        uint32_t capabilities;
        bool doorOpen, locked, disc, playing;
        uint32_t expected;
    };
    // An open door raises NO_DISC even with a disc in the tray, as in the third row.
    const Case cases[] = {
        {B::AUDIO, false, true, true, false, B::AUDIO},
        {B::AUDIO, false, false, true, false, B::AUDIO | B::DOOR_UNLOCKED},
        {B::AUDIO | B::RED_BOOK, true, false, true, false, B::AUDIO | B::RED_BOOK | B::DOOR_OPEN | B::DOOR_UNLOCKED | B::NO_DISC},
        {B::TYPICAL, false, true, false, false, B::TYPICAL | B::NO_DISC},
        {B::TYPICAL, false, true, true, true, B::TYPICAL | B::AUDIO_PLAYING},
        // The state bits cannot be configured away from the state.
        {B::AUDIO | B::DOOR_OPEN | B::NO_DISC, false, true, true, false, B::AUDIO},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config;
        config.capabilities = c.capabilities;
        config.doorOpen = c.doorOpen;
        config.locked = c.locked;
        if (c.disc) config.disc = demoDisc();
        // The members are the start frame, an optional end frame and whether the play begins
        // paused.
        if (c.playing) config.playing = StartPlay{at(0, 2, 0), {}, false};
        DriveRig rig(config);
        EXPECT_EQ(rig.deviceStatus(), c.expected) << std::hex << c.capabilities;
    }
}

TEST(VirtualDrivePlay, TheHeadMovesSeventyFiveFramesASecondAndTheQChannelFollows)
{
    DriveRig rig;
    ASSERT_EQ(rig.play(at(0, 2, 0), at(10, 0, 0)), BUSY | DONE);
    EXPECT_EQ(rig.q(), "01 01 01 00:00:00 00:02:00");
    // 10.5 seconds are 787.5 frames and the half frame is dropped: 787 is 00:10:37, added to the
    // start at 00:02:00.
    rig.clock.advance(10.5);
    EXPECT_EQ(rig.q(), "01 01 01 00:10:37 00:12:37");
    rig.clock.advance(252.0);  // into track 2, which starts at 04:14:20
    EXPECT_EQ(rig.q(), "01 02 01 00:10:17 04:24:37");
    EXPECT_EQ(rig.input(6, 5), BUSY | DONE);
}

TEST(VirtualDrivePlay, QChannelTrackAndIndexAreBcdAndPregapsCountDown)
{
    VirtualDisc disc = demoDisc();
    // Tracks are numbered from 1 but indexed from 0, so this is track 11.
    disc.tracks[10].pregap = at(0, 2, 0);
    DriveRig rig(DriveRig::withDisc(disc));
    const VirtualTrack& eleven = disc.tracks[10];
    const VirtualTrack& twelve = disc.tracks[11];
    struct Case {
        uint32_t head;
        std::string expected;  // control, track, index, track time
    };
    // In a pregap the index is 00 and the track time runs down: two seconds before the start it
    // reads 00:02:00, one frame before 00:00:01. One frame earlier than the pregap still belongs
    // to track 10, index 01.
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
        // Compares only as many characters as the row gives, so the track 10 row can leave its
        // track time open.
        EXPECT_EQ(rig.q().substr(0, c.expected.size()), c.expected) << c.head;
    }
}

TEST(VirtualDrivePlay, RedBookAndHsgStartsAddressTheSameFrame)
{
    for (uint8_t mode : {0, 1}) {
        DriveRig rig;
        rig.addressingMode = mode;
        ASSERT_EQ(rig.play(at(12, 34, 56), 300), BUSY | DONE);
        EXPECT_EQ(rig.q().substr(18), "12:34:56") << int(mode);
        ASSERT_EQ(rig.seek(at(1, 2, 3)), DONE);
        EXPECT_EQ(rig.q().substr(18), "01:02:03") << int(mode);
    }
}

TEST(VirtualDrivePlay, RangesOffTheDiscOrIntoDataAreRefused)
{
    struct Case {
        const char* what;
        uint32_t start, count;
        uint16_t status;
    };
    const uint32_t leadOut = mixedDisc().leadOut;
    // A play may end exactly at the lead-out: 75 sectors from a second before it fit, 76 do not.
    // The 19:59:00 row starts in the data track and crosses into audio a second later, and is
    // refused as a whole. A count of 0 succeeds without BUSY, as nothing plays.
    const Case cases[] = {
        {"audio track", at(20, 0, 0), 75, BUSY | DONE},
        {"up to the lead-out", leadOut - 75, 75, BUSY | DONE},
        {"past the lead-out", leadOut - 75, 76, ERROR | DONE | 8},
        {"at the lead-out", leadOut, 1, ERROR | DONE | 8},
        {"in the lead-in", at(0, 1, 0), 75, ERROR | DONE | 8},
        {"in the data track", at(0, 2, 0), 75, ERROR | DONE | 12},
        {"audio running into data", at(19, 59, 0), 150, ERROR | DONE | 12},
        {"no sectors", at(20, 0, 0), 0, DONE},
    };
    for (const Case& c : cases) {
        DriveRig rig(DriveRig::withDisc(mixedDisc()));
        EXPECT_EQ(rig.play(c.start, c.count), c.status) << c.what;
    }
}

TEST(VirtualDrivePlay, AddressesADriveCannotTakeAreRefused)
{
    struct Case {
        const char* what;
        uint32_t capabilities;
        uint8_t mode;
        std::array<uint8_t, 4> start;
        uint16_t status;
    };
    // The start bytes are in header order, so in mode 1 {0, 60, 3, 0} is frame 0, second 60,
    // minute 3. In the last row, mode 0, {0, 1, 0, 0} is sector 256.
    const Case cases[] = {
        {"second 60", DriveStatusBits::TYPICAL, 1, {0, 60, 3, 0}, ERROR | DONE | 8},
        {"frame 75", DriveStatusBits::TYPICAL, 1, {75, 0, 3, 0}, ERROR | DONE | 8},
        {"addressing mode 2", DriveStatusBits::TYPICAL, 2, {0, 0, 3, 0}, ERROR | DONE | 3},
        {"Red Book on an HSG-only drive", DriveStatusBits::AUDIO, 1, {0, 0, 3, 0}, ERROR | DONE | 3},
        {"HSG on an HSG-only drive", DriveStatusBits::AUDIO, 0, {0, 1, 0, 0}, BUSY | DONE},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
        config.capabilities = c.capabilities;
        DriveRig rig(config);
        // The header is written by hand because play() converts from a frame count and could not
        // produce second 60 or frame 75.
        rig.memory.write8(HEADER + 2, 132);
        rig.memory.write8(HEADER + 13, c.mode);
        for (uint32_t i = 0; i < 4; ++i) rig.memory.write8(HEADER + 14 + i, c.start[i]);
        rig.memory.write16(HEADER + 18, 300);
        rig.memory.write16(HEADER + 20, 0);
        EXPECT_EQ(rig.send(), c.status) << c.what;
    }
}

TEST(VirtualDrivePlay, APlayEndsByItselfAfterItsLastSector)
{
    DriveRig rig;
    ASSERT_EQ(rig.play(at(1, 0, 0), 150), BUSY | DONE);
    // 1.99 seconds are 149.25 frames, so the last of the 150 sectors is still playing.
    rig.clock.advance(1.99);
    EXPECT_EQ(rig.input(6, 5), BUSY | DONE);
    rig.clock.advance(0.01);
    EXPECT_EQ(rig.input(6, 5), DONE);
    EXPECT_FALSE(rig.drive->playing());
    // The head rests on the last frame played, and there is nothing to resume.
    rig.clock.advance(30);
    EXPECT_EQ(rig.q().substr(18), "01:01:74");
    EXPECT_EQ(rig.resume(), ERROR | DONE | 12);
}

TEST(VirtualDrivePlay, StopPausesAtTheFrameAndResumeFinishesTheSamePlay)
{
    DriveRig rig;
    ASSERT_EQ(rig.play(at(1, 0, 0), at(0, 10, 0)), BUSY | DONE);
    rig.clock.advance(4);
    EXPECT_EQ(rig.stop(), DONE);
    EXPECT_TRUE(rig.drive->paused());
    // Time passing during a pause must not move the head: 4 seconds after 01:00:00 it stays at
    // 01:04:00.
    rig.clock.advance(60);
    EXPECT_EQ(rig.q().substr(18), "01:04:00");
    EXPECT_EQ(rig.input(6, 5), DONE);
    EXPECT_EQ(rig.resume(), BUSY | DONE);
    rig.clock.advance(2);
    EXPECT_EQ(rig.q().substr(18), "01:06:00");
    // Six seconds were left: the play still ends at 01:10:00.
    rig.clock.advance(3.99);
    EXPECT_EQ(rig.input(6, 5), BUSY | DONE);
    rig.clock.advance(0.01);
    EXPECT_EQ(rig.input(6, 5), DONE);
    EXPECT_EQ(rig.q().substr(18), "01:09:74");
}

TEST(VirtualDrivePlay, ASecondStopForgetsTheResumePoint)
{
    DriveRig rig;
    rig.play(at(1, 0, 0), 750);
    rig.clock.advance(1);
    EXPECT_EQ(rig.stop(), DONE);
    // The first stop pauses; a second one drops the resume point but leaves the head where it was.
    EXPECT_EQ(rig.stop(), DONE);
    EXPECT_FALSE(rig.drive->paused());
    EXPECT_EQ(rig.resume(), ERROR | DONE | 12);
    EXPECT_EQ(rig.q().substr(18), "01:01:00");
}

TEST(VirtualDrivePlay, SeekAndResetEndThePlayAndItsResumePoint)
{
    for (bool reset : {false, true}) {
        DriveRig rig;
        rig.play(at(1, 0, 0), 750);
        rig.clock.advance(1);
        rig.stop();
        // Code 2 is a reset. Both ways succeed and discard the paused play, but the reset leaves
        // the head at 01:01:00 while the seek moves it.
        EXPECT_EQ(reset ? rig.output(2, 1) : rig.seek(at(3, 0, 0)), DONE);
        EXPECT_EQ(rig.resume(), ERROR | DONE | 12) << reset;
        EXPECT_EQ(rig.q().substr(18), reset ? "01:01:00" : "03:00:00");
    }
}

TEST(VirtualDrivePlay, ANewPlayReplacesARunningOne)
{
    DriveRig rig;
    rig.play(at(1, 0, 0), 750);
    rig.clock.advance(2);
    // The old play had eight seconds left; after the new one's single second nothing is playing,
    // so the rest does not come back.
    EXPECT_EQ(rig.play(at(20, 0, 0), 75), BUSY | DONE);
    rig.clock.advance(1);
    EXPECT_EQ(rig.input(6, 5), DONE);
    EXPECT_EQ(rig.q().substr(18), "20:00:74");
}

TEST(VirtualDrivePlay, ADriveMayAlreadyBePlayingWhenTheProgramStarts)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.playing = StartPlay{at(12, 34, 0), {}, false};
    DriveRig rig(config);
    EXPECT_EQ(rig.input(6, 5), BUSY | DONE);
    EXPECT_EQ(rig.q(), "01 03 01 04:31:50 12:34:00");

    // The end is an absolute frame, not a count: one minute of audio, held until a resume, which
    // then runs out after 60 seconds.
    config.playing = StartPlay{at(12, 34, 0), at(12, 35, 0), true};
    DriveRig paused(config);
    EXPECT_EQ(paused.input(6, 5), DONE);
    EXPECT_EQ(paused.resume(), BUSY | DONE);
    paused.clock.advance(60);
    EXPECT_EQ(paused.input(6, 5), DONE);
}

TEST(VirtualDriveDoor, EjectOpensAnUnlockedDoorOnlyAndEndsThePlay)
{
    DriveRig rig;
    rig.play(at(1, 0, 0), 750);
    // Code 1 locks with 1 and unlocks with 0. The play goes on, so BUSY stays in the status.
    EXPECT_EQ(rig.output(1, 2, {1}), BUSY | DONE);
    EXPECT_TRUE(rig.drive->locked());
    EXPECT_EQ(rig.deviceStatus() & DriveStatusBits::DOOR_UNLOCKED, 0u);
    // Code 0 ejects. The refusal by the lock leaves the audio running, hence BUSY together with
    // ERROR.
    EXPECT_EQ(rig.output(0, 1), BUSY | ERROR | DONE | 12);
    EXPECT_FALSE(rig.drive->doorOpen());

    EXPECT_EQ(rig.output(1, 2, {0}), BUSY | DONE);
    EXPECT_EQ(rig.deviceStatus() & DriveStatusBits::DOOR_UNLOCKED, DriveStatusBits::DOOR_UNLOCKED);
    // No BUSY here: opening the door has already ended the play when the status is formed.
    EXPECT_EQ(rig.output(0, 1), DONE);
    EXPECT_TRUE(rig.drive->doorOpen());
    EXPECT_FALSE(rig.drive->playing());
    EXPECT_EQ(rig.deviceStatus() & (DriveStatusBits::DOOR_OPEN | DriveStatusBits::NO_DISC),
              DriveStatusBits::DOOR_OPEN | DriveStatusBits::NO_DISC);
    EXPECT_EQ(rig.output(0, 1), DONE);  // already open

    EXPECT_EQ(rig.output(5, 1), DONE);
    EXPECT_FALSE(rig.drive->doorOpen());
    EXPECT_EQ(rig.deviceStatus() & (DriveStatusBits::DOOR_OPEN | DriveStatusBits::NO_DISC), 0u);
    EXPECT_EQ(rig.resume(), ERROR | DONE | 12);
}

TEST(VirtualDriveDoor, TheEjectButtonHonoursTheLockButThePinHoleDoesNot)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.locked = true;
    DriveRig rig(config);
    // The result tells whether the door opened; passing true overrides the lock.
    EXPECT_FALSE(rig.drive->openDoorByHand());
    EXPECT_FALSE(rig.drive->doorOpen());
    EXPECT_TRUE(rig.drive->openDoorByHand(true));
    EXPECT_TRUE(rig.drive->doorOpen());
}

TEST(VirtualDriveDoor, MediaChangedIsReportedOnceAfterADiscCameIn)
{
    DriveRig rig;
    // The byte reads 1 for unchanged, 0 for unknown and 255, which is -1 as a signed byte, for
    // changed. Reading a 255 uses it up, so the order of calls in this test matters.
    auto mediaByte = [&rig] {
        EXPECT_EQ(rig.input(9, 2, {2}), DONE);
        return rig.block(1);
    };
    EXPECT_EQ(mediaByte(), 1);
    rig.drive->openDoorByHand();
    EXPECT_EQ(mediaByte(), 0);  // an open tray cannot know
    rig.drive->closeDoorByHand();
    EXPECT_EQ(mediaByte(), 255);
    EXPECT_EQ(mediaByte(), 1);
    rig.drive->removeDisc();
    EXPECT_EQ(mediaByte(), 0);
    rig.drive->insertDisc(mixedDisc());
    EXPECT_EQ(mediaByte(), 255);
    EXPECT_EQ(mediaByte(), 1);
    rig.input(10, 7);
    EXPECT_EQ(rig.block(3 + 2), 30);  // the new disc's lead-out minute

    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.mediaChanged = true;
    DriveRig fresh(config);
    fresh.input(9, 2, {2});
    EXPECT_EQ(fresh.block(1), 255);
}

TEST(VirtualDriveDoor, ADiscNeedsItsSpinUpTimeAfterTheDoorCloses)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.doorOpen = true;
    config.spinUpSeconds = 3;
    DriveRig rig(config);
    EXPECT_EQ(rig.output(5, 1), DONE);
    rig.clock.advance(2.9);
    // The tray command starts the three seconds. Until they are over, disc requests fail with 2
    // while device status still answers.
    EXPECT_EQ(rig.input(10, 7), ERROR | DONE | 2);
    EXPECT_EQ(rig.input(6, 5), DONE);
    rig.clock.advance(0.1);
    EXPECT_EQ(rig.input(10, 7), DONE);
}

TEST(VirtualDriveInfo, DriveBytesCarryTheirCountAndLeaveTheRestOfTheBuffer)
{
    struct Case {
        std::string text;
        std::optional<size_t> count;
        std::string expected;  // block bytes 2..53 as text
    };
    // What an untouched buffer reads as: 51 question marks for block bytes 2 to 52 and an asterisk
    // for byte 53.
    const std::string fill = std::string(51, '?') + "*";
    // Without a count the text's own length is used. A count of 52 pads the 28 characters with 24
    // spaces, and a count of 3 cuts the text; bytes past the count stay as they were. The
    // 52-character text reaches byte 53 and replaces the asterisk.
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
        for (uint32_t i = 2; i <= 52; ++i) rig.memory.write8(BLOCK + i, '?');
        rig.memory.write8(BLOCK + 53, '*');
        EXPECT_EQ(rig.input(5, 130), DONE);
        EXPECT_EQ(rig.block(1), c.count.value_or(c.text.size()));
        std::string got;
        for (uint32_t i = 2; i <= 53; ++i) got += char(rig.block(i));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(VirtualDriveInfo, TheTableOfContentsComesFromTheDisc)
{
    DriveRig rig(DriveRig::withDisc(mixedDisc()));
    EXPECT_EQ(rig.input(10, 7), DONE);
    // First track, last track, then the lead-out as frame, second, minute and 0.
    EXPECT_EQ(std::vector<int>({rig.block(1), rig.block(2), rig.block(3), rig.block(4), rig.block(5), rig.block(6)}),
              std::vector<int>({1, 3, 0, 0, 30, 0}));
    struct Case {
        uint8_t track;
        uint16_t status;
        std::vector<int> bytes;  // start frame, second, minute, 0, control
    };
    const Case cases[] = {
        {1, DONE, {0, 2, 0, 0, 0x41}},
        {3, DONE, {0, 0, 25, 0, 0x01}},
        {0, ERROR | DONE | 8, {}},
        {4, ERROR | DONE | 8, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rig.input(11, 7, {c.track}), c.status) << int(c.track);
        // A refused track has no reply to compare; only its status counts. Tracks 0 and 4 lie just
        // outside 1 to 3.
        if (c.bytes.empty()) continue;
        EXPECT_EQ(std::vector<int>({rig.block(2), rig.block(3), rig.block(4), rig.block(5), rig.block(6)}), c.bytes);
    }
}

TEST(VirtualDriveInfo, ChannelSettingsAreKeptOnlyByADriveWithChannelControl)
{
    DriveRig rig;
    // The eight bytes are pairs of channel and volume, so block byte 2 is the first pair's volume,
    // 200.
    EXPECT_EQ(rig.output(3, 9, {0, 200, 1, 64, 2, 0, 3, 0}), DONE);
    EXPECT_EQ(rig.drive->channelSettings(), (std::array<uint8_t, 8>{0, 200, 1, 64, 2, 0, 3, 0}));
    EXPECT_EQ(rig.input(4, 9), DONE);
    EXPECT_EQ(rig.block(2), 200);
    EXPECT_EQ(rig.block(4), 64);

    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.capabilities = DriveStatusBits::AUDIO | DriveStatusBits::RED_BOOK;
    DriveRig plain(config);
    EXPECT_EQ(plain.output(3, 9, {1, 1, 0, 0, 2, 0, 3, 0}), ERROR | DONE | 3);
    // The refused request must leave the default settings, each channel on itself at 255.
    EXPECT_EQ(plain.drive->channelSettings(), (std::array<uint8_t, 8>{0, 255, 1, 255, 2, 255, 3, 255}));
}

TEST(VirtualDriveInfo, RequestsAreCountedByCommand)
{
    DriveRig rig;
    rig.input(6, 5);
    rig.input(12, 11, {11});
    rig.play(at(0, 2, 0), 75);
    rig.simple(99);
    // Both inputs count under command 3, whatever their block code. Without an argument all
    // commands are summed, the unknown 99 included.
    EXPECT_EQ(rig.drive->requestsServed(3), 2u);
    EXPECT_EQ(rig.drive->requestsServed(132), 1u);
    EXPECT_EQ(rig.drive->requestsServed(99), 1u);
    EXPECT_EQ(rig.drive->requestsServed(), 4u);
}

TEST(VirtualDriveFaults, ARequestFailsItsGivenNumberOfTimes)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    // Members are command, block code, number of failures and error code. The first entry fails
    // only block 10 of command 3, twice, with 12; the second names no block code and fails one
    // play with 2.
    config.faults.failures = {{3, 10, 2, 12}, {132, {}, 1, 2}};
    DriveRig rig(config);
    EXPECT_EQ(rig.input(11, 7, {1}), DONE);  // another control block
    EXPECT_EQ(rig.input(10, 7), ERROR | DONE | 12);
    EXPECT_EQ(rig.input(10, 7), ERROR | DONE | 12);
    EXPECT_EQ(rig.input(10, 7), DONE);
    EXPECT_EQ(rig.play(at(0, 2, 0), 75), ERROR | DONE | 2);
    EXPECT_EQ(rig.play(at(0, 2, 0), 75), BUSY | DONE);
}

TEST(VirtualDriveFaults, ADriveThatIsNotReadyFailsEveryRequestUntilPoweredOn)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.faults.notReady = true;
    config.events = {{5, DriveEventAction::PowerOn, {}}};
    DriveRig rig(config);
    EXPECT_EQ(rig.input(6, 5), ERROR | DONE | 2);
    // The failed status still says what the driver knows: no disc.
    EXPECT_EQ(rig.memory.read32(BLOCK + 1), DriveStatusBits::TYPICAL | DriveStatusBits::DOOR_UNLOCKED | DriveStatusBits::NO_DISC);
    EXPECT_EQ(rig.input(5, 130), ERROR | DONE | 2);
    EXPECT_EQ(rig.output(1, 2, {1}), ERROR | DONE | 2);
    // An unknown command also gets 2 here, not 3: being not ready is decided before the command is
    // looked at.
    EXPECT_EQ(rig.simple(99), ERROR | DONE | 2);
    rig.clock.advance(5);
    EXPECT_EQ(rig.input(6, 5), DONE);
    rig.input(9, 2, {2});
    EXPECT_EQ(rig.block(1), 255);  // a drive just switched on reports a new disc
}

TEST(VirtualDriveFaults, EjectFaults)
{
    struct Case {
        EjectFault fault;
        uint16_t status;
        bool doorOpen;
    };
    // The first fault reports its error and the audio goes on, hence BUSY. The second reports
    // success and ends the play although the door never opens, so the caller can notice it only
    // from the device status.
    const Case cases[] = {
        {EjectFault::Fails, BUSY | ERROR | DONE | 11, false},
        {EjectFault::DoorStaysClosed, DONE, false},
        {EjectFault::None, DONE, true},
    };
    for (const Case& c : cases) {
        VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
        config.faults.eject = c.fault;
        config.faults.ejectError = 11;
        DriveRig rig(config);
        rig.play(at(0, 2, 0), 750);
        EXPECT_EQ(rig.output(0, 1), c.status) << int(c.fault);
        EXPECT_EQ(rig.drive->doorOpen(), c.doorOpen);
        EXPECT_EQ(rig.deviceStatus() & DriveStatusBits::DOOR_OPEN, c.doorOpen ? 1u : 0u);
    }
}

TEST(VirtualDriveFaults, ATrayThatCannotCloseStillClosesByHand)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.doorOpen = true;
    config.faults.trayCannotClose = true;
    DriveRig rig(config);
    EXPECT_EQ(rig.output(5, 1), ERROR | DONE | 2);
    EXPECT_TRUE(rig.drive->doorOpen());
    // The fault applies to the tray command; by hand the door closes and the disc is readable at
    // once.
    rig.drive->closeDoorByHand();
    EXPECT_EQ(rig.input(10, 7), DONE);
}

TEST(VirtualDriveFaults, TheTableOfContentsCanBeRefusedWhileAudioPlays)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    // The refusal covers blocks 10 and 11, the disc and track information; the Q channel stays
    // readable during the play.
    config.faults.tocErrorWhilePlaying = 12;
    DriveRig rig(config);
    EXPECT_EQ(rig.input(10, 7), DONE);
    rig.play(at(0, 2, 0), 750);
    EXPECT_EQ(rig.input(10, 7), BUSY | ERROR | DONE | 12);
    EXPECT_EQ(rig.input(11, 7, {1}), BUSY | ERROR | DONE | 12);
    EXPECT_EQ(rig.input(12, 11, {11}), BUSY | DONE);
    rig.stop();  // paused is not playing
    EXPECT_EQ(rig.input(10, 7), DONE);
}

TEST(VirtualDriveFaults, TheFirstQReadsCanCarryAnotherAdr)
{
    for (uint8_t adr : {2, 3}) {
        VirtualDriveConfig config = DriveRig::withDisc(mixedDisc());
        config.faults.otherAdr = adr;
        config.faults.otherAdrReads = 2;
        DriveRig rig(config);
        rig.seek(at(1, 0, 5));
        for (int i = 0; i < 2; ++i) {
            // Read raw and not through q(), because in these two replies only the frame byte is a
            // position. The third read is an ordinary one again.
            EXPECT_EQ(rig.input(12, 11, {11}), DONE);
            EXPECT_EQ(rig.block(1), 0x40 | adr);  // the data track's CONTROL
            EXPECT_EQ(rig.block(10), 5);          // only the frame is a position
        }
        EXPECT_EQ(rig.q(), "41 01 01 00:58:05 01:00:05");
    }
}

TEST(VirtualDriveEvents, ScriptedEventsHappenBeforeTheFirstRequestAfterTheirTime)
{
    VirtualDriveConfig config = DriveRig::withDisc(demoDisc());
    config.locked = true;
    // Deliberately not in order of time: the event at 20 seconds stands before those at 5, 6 and
    // 10, so the drive cannot depend on the order of the list.
    config.events = {
        {20, DriveEventAction::InsertDisc, mixedDisc()}, {5, DriveEventAction::OpenDoor, {}},
        {6, DriveEventAction::ForceOpenDoor, {}},       {10, DriveEventAction::RemoveDisc, {}},
        {30, DriveEventAction::CloseDoor, {}},
    };
    DriveRig rig(config);
    auto doorAndDisc = [&rig] {
        // The status request has to come first, since it applies the events that are due; disc()
        // is then read in the updated state.
        uint32_t s = rig.deviceStatus();
        return std::pair<bool, bool>{(s & DriveStatusBits::DOOR_OPEN) != 0, rig.drive->disc().has_value()};
    };
    rig.clock.set(5.5);  // the button does nothing on a locked drive
    EXPECT_EQ(doorAndDisc(), std::pair(false, true));
    // An event is due at exactly its own time, and forcing the door works despite the lock.
    rig.clock.set(6);
    EXPECT_EQ(doorAndDisc(), std::pair(true, true));
    rig.clock.set(15);
    EXPECT_EQ(doorAndDisc(), std::pair(true, false));
    rig.clock.set(29.9);
    EXPECT_EQ(doorAndDisc(), std::pair(true, true));
    rig.clock.set(30);
    EXPECT_EQ(doorAndDisc(), std::pair(false, true));
    EXPECT_EQ(rig.input(10, 7), DONE);
    // Minute 30 is the lead-out of the disc inserted at 20 seconds, which shows that the table of
    // contents follows the swap.
    EXPECT_EQ(rig.block(5), 30);
}


} // namespace
