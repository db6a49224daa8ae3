/*
 * Serves CD-ROM driver requests held in emulated DOS memory by translating them into calls on a
 * drive. Each request is first offered to the drive for admission, then dispatched by command, and
 * IOCTL requests are dispatched again by the code in the first byte of their control block.
 * Handlers write answers back into that block and return either nothing or the error to report.
 * The status word is composed last, from that result and the drive's state after the call. Play
 * position and disc state stay in the drive, not here.
 */
#include "platform/dos/driver_front_end.h"

#include <algorithm>

#include "platform/dos/cd_time.h"

namespace talv {

namespace {

using protocol::Command;
using protocol::DriverError;
using protocol::IoctlInput;
using protocol::IoctlOutput;
namespace header = protocol::header;
namespace block = protocol::block;
namespace red_book = protocol::red_book;

// Low word first, the order in which DosMemory reads 32-bit values back: 0x00012345 lies in memory
// as 45 23 01 00.
void write32(DosMemory& memory, uint32_t at, uint32_t value)
{
    memory.write16(at, uint16_t(value));
    memory.write16(at + 2, uint16_t(value >> 16));
}

// Minute, second and frame at their places, as the Q report holds its times.
void writeMsf(DosMemory& memory, uint32_t at, int minute, int second, int frame, uint32_t frames)
{
    // Frame 4653 splits into minute 1, second 2, frame 3, since (60 + 2) * 75 + 3 = 4653.
    MsfParts t = msfParts(frames);
    memory.write8(at + uint32_t(minute), t.minute);
    memory.write8(at + uint32_t(second), t.second);
    memory.write8(at + uint32_t(frame), t.frame);
}

// A Red Book address as a driver returns it.
void writeRedBook(DosMemory& memory, uint32_t at, uint32_t frames)
{
    MsfParts t = msfParts(frames);
    memory.write8(at + red_book::FRAME, t.frame);
    memory.write8(at + red_book::SECOND, t.second);
    memory.write8(at + red_book::MINUTE, t.minute);
    memory.write8(at + red_book::ZERO, 0);
}

// Packs decimal digits two to a byte, high nibble first, from `at`.
void writePackedDigits(DosMemory& memory, uint32_t at, const std::string& digits)
{
    for (size_t i = 0; i < digits.size(); ++i) {
        uint8_t nibble = uint8_t(digits[i] - '0');
        uint32_t to = at + uint32_t(i / 2);
        uint8_t old = memory.read8(to);
        // An even digit writes the whole byte and clears the low half, and the odd digit after it
        // fills that half in. "1234567" gives 12 34 56 70 in hex, so an odd count ends in a zero
        // nibble.
        memory.write8(to, i % 2 ? uint8_t((old & 0xF0) | nibble) : uint8_t(nibble << 4));
    }
}

// An ISRC's country and owner: five characters of six bits each, letters
// from 0x11 and digits from 0, packed high bits first into four bytes.
void writeIsrcCharacters(DosMemory& memory, uint32_t at, const std::string& characters)
{
    uint64_t bits = 0;
    for (char c : characters) bits = bits << 6 | uint64_t(c >= 'A' ? c - 'A' + 0x11 : c - '0');
    // Five characters make 30 bits; the shift moves them to the top of 32, leaving two zero bits
    // at the end. "AA000" becomes 45 10 00 00 in hex.
    bits <<= 2;
    for (int i = 0; i < 4; ++i) memory.write8(at + uint32_t(i), uint8_t(bits >> (24 - 8 * i)));
}

constexpr size_t ISRC_CHARACTERS = 5;
constexpr size_t MAX_DRIVE_BYTES = 128;

} // namespace

void DriverFrontEnd::serveRequest(DosMemory& memory, uint32_t at)
{
    RequestKind request;
    // The byte may match no known command; the cast keeps it as it is and dispatch refuses it.
    request.command = Command(memory.read8(at + header::COMMAND));
    bool ioctl = request.command == Command::IoctlInput || request.command == Command::IoctlOutput;
    uint32_t controlBlock = memory.readFarPointer(at + header::TRANSFER_ADDRESS);
    // The code is read before admission so that a drive can refuse one particular IOCTL; for other
    // commands it stays unset.
    if (ioctl) request.controlCode = memory.read8(controlBlock);

    Refusal refusal = drive_.admit(request);
    if (refusal) {
        // A driver that cannot reach its drive still fills in the status it
        // knows: the drive's capabilities, and no disc.
        if (!drive_.reachable() && request.is(IoctlInput::DeviceStatus)) writeDeviceStatus(memory, controlBlock);
    } else {
        refusal = dispatch(memory, at, controlBlock, request);
    }
    uint16_t status = protocol::STATUS_WORD_DONE;
    // Asked after the request was carried out, so a play that has just started already counts as
    // busy and one just paused does not. The bit is set on refused requests as well.
    if (drive_.playing()) status |= protocol::STATUS_WORD_BUSY;
    if (refusal) status |= protocol::STATUS_WORD_ERROR | protocol::code(*refusal);
    memory.write16(at + header::ERROR_CODE, status);
}

Refusal DriverFrontEnd::dispatch(DosMemory& memory, uint32_t at, uint32_t controlBlock, const RequestKind& request)
{
    switch (request.command) {
    case Command::IoctlInput: return ioctlInput(memory, controlBlock);
    case Command::IoctlOutput: return ioctlOutput(memory, controlBlock);
    case Command::DeviceOpen:
    // Opening and closing succeed without asking whether the drive is ready, so they work with no
    // disc in it.
    case Command::DeviceClose: return std::nullopt;
    case Command::Seek: return seek(memory, at);
    case Command::PlayAudio: return play(memory, at);
    case Command::StopAudio: return stop();
    case Command::ResumeAudio: return resume();
    }
    // Reached by command bytes that match no case above.
    return DriverError::UnknownCommand;
}

Refusal DriverFrontEnd::readStart(const DosMemory& memory, uint32_t at, uint8_t mode, uint32_t& frame) const
{
    if (mode == uint8_t(protocol::AddressingMode::Hsg)) {
        // Sector 0 becomes frame 150. The sum is made in 64 bits because 0xFFFFFFFF + 150 would
        // wrap to 149 in 32, and the result is capped at 2147483647 for the callers to compare
        // with the lead-out.
        uint64_t f = uint64_t(memory.read32(at)) + HSG_OFFSET;
        frame = uint32_t(std::min<uint64_t>(f, UINT32_MAX / 2));
        return std::nullopt;
    }
    bool redBook = drive_.capabilities() & protocol::device_status::RED_BOOK;
    // An unknown mode and a Red Book address on a drive without that capability get the same
    // error.
    if (mode != uint8_t(protocol::AddressingMode::RedBook) || !redBook)
        return DriverError::UnknownCommand;
    uint8_t f = memory.read8(at + red_book::FRAME), s = memory.read8(at + red_book::SECOND),
            m = memory.read8(at + red_book::MINUTE);
    // Seconds run to 59 and frames to 74. The minute is not limited here; a time past the disc
    // fails the caller's range check.
    if (s >= SECONDS_PER_MINUTE || f >= FRAMES_PER_SECOND) return DriverError::SectorNotFound;
    frame = msfFrames(m, s, f);
    return std::nullopt;
}

Refusal DriverFrontEnd::play(const DosMemory& memory, uint32_t at)
{
    if (Refusal r = drive_.ready()) return r;
    uint32_t start = 0;
    if (Refusal r = readStart(memory, at + header::PLAY_START, memory.read8(at + header::ADDRESSING_MODE), start))
        return r;
    uint32_t count = memory.read32(at + header::PLAY_SECTORS);
    // Comes after the address is decoded but before the range check: a bad mode still fails, while
    // a start off the disc passes when the count is zero. A play already running is left alone.
    if (count == 0) return std::nullopt;  // nothing to play is not an error
    // A play must lie on the disc: from 00:02:00 up to the lead-out.
    if (start < HSG_OFFSET || uint64_t(start) + count > drive_.discSummary().leadOut)
        return DriverError::SectorNotFound;
    return drive_.play(start, count);
}

Refusal DriverFrontEnd::seek(const DosMemory& memory, uint32_t at)
{
    if (Refusal r = drive_.ready()) return r;
    uint32_t to = 0;
    if (Refusal r = readStart(memory, at + header::SEEK_START, memory.read8(at + header::ADDRESSING_MODE), to))
        return r;
    // Unlike the end of a play, a seek target must be a frame of the disc, so the lead-out itself
    // is refused.
    if (to < HSG_OFFSET || to >= drive_.discSummary().leadOut) return DriverError::SectorNotFound;
    return drive_.seek(to);
}

Refusal DriverFrontEnd::stop()
{
    if (Refusal r = drive_.ready()) return r;
    // The first stop pauses and keeps the resume point, the next forgets it;
    // so does a stop after the play ended by itself.
    return drive_.playing() ? drive_.pause() : drive_.stop();
}

Refusal DriverFrontEnd::resume()
{
    if (Refusal r = drive_.ready()) return r;
    // Resuming a running play succeeds and changes nothing; this must precede the paused test,
    // which would otherwise turn it into an error.
    if (drive_.playing()) return std::nullopt;
    if (!drive_.paused()) return DriverError::GeneralFailure;  // nothing to resume
    return drive_.resume();
}

Refusal DriverFrontEnd::ioctlInput(DosMemory& memory, uint32_t at)
{
    // The block carries both question and answer: its first byte selects the case, some cases read
    // a further byte as a parameter, and results go at fixed offsets in the same block. Only cases
    // that need the disc ask whether the drive is ready, so status, channels and media change can
    // be answered with the door open.
    switch (IoctlInput(memory.read8(at))) {
    case IoctlInput::HeadLocation: return headLocation(memory, at);
    case IoctlInput::AudioChannelInfo: {
        ChannelSettings channels = drive_.channels();
        for (size_t i = 0; i < channels.size(); ++i) {
            memory.write8(at + block::CHANNEL_INFO + uint32_t(2 * i), channels[i].input);
            memory.write8(at + block::CHANNEL_INFO + uint32_t(2 * i + 1), channels[i].volume);
        }
        return std::nullopt;
    }
    case IoctlInput::DriveBytes: writeDriveBytes(memory, at); return std::nullopt;
    case IoctlInput::DeviceStatus: writeDeviceStatus(memory, at); return std::nullopt;
    case IoctlInput::SectorSize:
        // Any nonzero mode byte means raw, 2352 bytes; zero means cooked, 2048.
        memory.write16(at + block::SECTOR_SIZE,
                       memory.read8(at + block::SECTOR_SIZE_RAW) ? RAW_SECTOR_BYTES : COOKED_SECTOR_BYTES);
        return std::nullopt;
    case IoctlInput::VolumeSize:
        if (Refusal r = drive_.ready()) return r;
        // Sectors count from frame 150, so a lead-out at frame 333150 gives a volume of 333000
        // sectors.
        write32(memory, at + block::VOLUME_SIZE, drive_.discSummary().leadOut - HSG_OFFSET);
        return std::nullopt;
    case IoctlInput::MediaChanged: writeMediaChanged(memory, at); return std::nullopt;
    case IoctlInput::AudioDiskInfo: {
        if (Refusal r = drive_.ready()) return r;
        DiscSummary disc = drive_.discSummary();
        memory.write8(at + block::DISK_FIRST_TRACK, uint8_t(disc.firstTrack));
        memory.write8(at + block::DISK_LAST_TRACK, uint8_t(disc.lastTrack));
        writeRedBook(memory, at + block::DISK_LEAD_OUT, disc.leadOut);
        return std::nullopt;
    }
    case IoctlInput::AudioTrackInfo: return trackInfo(memory, at);
    case IoctlInput::QChannel:
        if (Refusal r = drive_.ready()) return r;
        writeQReport(memory, at);
        return std::nullopt;
    case IoctlInput::AudioStatus:
        if (Refusal r = drive_.ready()) return r;
        writeAudioStatus(memory, at);
        return std::nullopt;
    }
    return DriverError::UnknownCommand;
}

Refusal DriverFrontEnd::headLocation(DosMemory& memory, uint32_t at)
{
    if (Refusal r = drive_.ready()) return r;
    uint32_t head = drive_.headFrame();
    uint8_t mode = memory.read8(at + block::HEAD_MODE);
    // Frames before 150 have no sector number, so they are reported as sector 0 instead of
    // wrapping: head 100 gives 0, head 1000 gives 850.
    if (mode == uint8_t(protocol::AddressingMode::Hsg))
        write32(memory, at + block::HEAD_ADDRESS, head - std::min(head, HSG_OFFSET));
    else if (mode == uint8_t(protocol::AddressingMode::RedBook))
        writeRedBook(memory, at + block::HEAD_ADDRESS, head);
    else
        return DriverError::UnknownCommand;
    return std::nullopt;
}

Refusal DriverFrontEnd::trackInfo(DosMemory& memory, uint32_t at)
{
    if (Refusal r = drive_.ready()) return r;
    DiscSummary disc = drive_.discSummary();
    int number = memory.read8(at + block::TRACK_NUMBER);
    // The drive's track() takes only numbers from the first to the last track, so this test must
    // come before the call.
    if (number < disc.firstTrack || number > disc.lastTrack) return DriverError::SectorNotFound;
    TocEntry track = drive_.track(number);
    writeRedBook(memory, at + block::TRACK_START, track.start);
    memory.write8(at + block::TRACK_CONTROL, track.control);
    return std::nullopt;
}

Refusal DriverFrontEnd::ioctlOutput(const DosMemory& memory, uint32_t at)
{
    switch (IoctlOutput(memory.read8(at))) {
    case IoctlOutput::Eject: return drive_.eject();
    // Every value other than UNLOCK locks the door.
    case IoctlOutput::LockDoor: return drive_.setLocked(memory.read8(at + block::LOCK_FUNCTION) != protocol::UNLOCK);
    case IoctlOutput::ResetDrive: return drive_.reset();
    case IoctlOutput::AudioChannels: return setChannels(memory, at);
    case IoctlOutput::CloseTray: return drive_.closeTray();
    }
    return DriverError::UnknownCommand;
}

Refusal DriverFrontEnd::setChannels(const DosMemory& memory, uint32_t at)
{
    // A drive without channel control does not know the block.
    if (!(drive_.capabilities() & protocol::device_status::CHANNEL_CONTROL)) return DriverError::UnknownCommand;
    // The settings are handed over as one set, so the block must hold an input and a volume for
    // each output, including those meant to stay as they are.
    ChannelSettings channels;
    for (size_t i = 0; i < channels.size(); ++i) {
        channels[i].input = memory.read8(at + block::CHANNELS + uint32_t(2 * i));
        channels[i].volume = memory.read8(at + block::CHANNELS + uint32_t(2 * i + 1));
    }
    drive_.setChannels(channels);
    return std::nullopt;
}

void DriverFrontEnd::writeDriveBytes(DosMemory& memory, uint32_t at) const
{
    std::string bytes = drive_.driveBytes();
    // Anything past 128 bytes is cut, and the count written is that of the bytes stored. Block
    // bytes after them keep their old contents.
    size_t count = std::min(bytes.size(), MAX_DRIVE_BYTES);
    memory.write8(at + block::DRIVE_BYTE_COUNT, uint8_t(count));
    for (size_t i = 0; i < count; ++i) memory.write8(at + block::DRIVE_BYTES + uint32_t(i), uint8_t(bytes[i]));
}

void DriverFrontEnd::writeDeviceStatus(DosMemory& memory, uint32_t at) const
{
    namespace bits = protocol::device_status;
    // State bits are stripped from the capabilities so that only the live answers below set them.
    // A closed, unlocked, empty drive gets the unlocked and no-disc bits.
    uint32_t status = drive_.capabilities() & ~bits::STATE;
    if (drive_.doorOpen()) status |= bits::DOOR_OPEN;
    if (!drive_.locked()) status |= bits::DOOR_UNLOCKED;
    if (drive_.playing()) status |= bits::AUDIO_PLAYING;
    // An open tray cannot tell whether a disc lies in it.
    if (drive_.doorOpen() || !drive_.discPresent()) status |= bits::NO_DISC;
    write32(memory, at + block::STATUS_DWORD, status);
}

void DriverFrontEnd::writeMediaChanged(DosMemory& memory, uint32_t at)
{
    uint8_t media = protocol::MEDIA_CHANGE_UNKNOWN;
    // Asking counts as a look at the drive, whose next answer is relative to this one, so it is
    // asked once per request.
    switch (drive_.mediaChanged()) {
    case MediaChange::Unchanged: media = protocol::MEDIA_NOT_CHANGED; break;
    case MediaChange::Changed: media = protocol::MEDIA_CHANGED; break;
    case MediaChange::Unknown: break;
    }
    memory.write8(at + block::MEDIA_BYTE, media);
}

void DriverFrontEnd::writeAudioStatus(DosMemory& memory, uint32_t at) const
{
    bool paused = drive_.paused();
    PlayRange play = drive_.lastPlay();
    memory.write16(at + block::AUDIO_PAUSED, paused ? 1 : 0);
    // While paused, the start is where the head stopped, which is where a resume goes on;
    // otherwise it is the start of the last play. The end is the exclusive end of that play in
    // both cases.
    writeRedBook(memory, at + block::AUDIO_RESUME_START, paused ? drive_.headFrame() : play.start);
    writeRedBook(memory, at + block::AUDIO_PLAY_END, play.end);
}

// CONTROL/ADR, then for a position the track and index in BCD and the
// track and disc times in binary. A report of another ADR carries its code
// where the times would be; only its last byte, the absolute frame, says
// anything about the position.
void DriverFrontEnd::writeQReport(DosMemory& memory, uint32_t at)
{
    // The report is taken once, so all the fields written below describe the same moment.
    QReport q = drive_.qReport();
    memory.write8(at + block::Q_CONTROL_ADR,
                  uint8_t((q.control & protocol::CONTROL_MASK) | (q.adr & protocol::ADR_MASK)));
    if (q.adr != protocol::ADR_POSITION) {
        // Clears the whole code area first, so a code shorter than the field leaves zeros and not
        // bytes of an earlier reply.
        for (int i = block::Q_CODE; i <= block::Q_CODE_END; ++i) memory.write8(at + uint32_t(i), 0);
        if (q.adr == protocol::ADR_ISRC) {
            writeIsrcCharacters(memory, at + block::Q_CODE, q.code.substr(0, ISRC_CHARACTERS));
            // substr throws when its start lies past the end, so a code of fewer than five
            // characters gives an empty digit part instead.
            size_t digits = std::min(q.code.size(), ISRC_CHARACTERS);
            writePackedDigits(memory, at + block::Q_ISRC_DIGITS, q.code.substr(digits));
        } else {
            writePackedDigits(memory, at + block::Q_CODE, q.code);
        }
        memory.write8(at + block::Q_DISC_FRAME, msfParts(q.discTime).frame);
        return;
    }
    // The lead-out marker is stored as it is, while a track number goes through BCD: track 12 is
    // written as 0x12.
    memory.write8(at + block::Q_TRACK, q.inLeadOut ? protocol::LEAD_OUT_TRACK : toBcd(q.track));
    memory.write8(at + block::Q_INDEX, toBcd(q.index));
    writeMsf(memory, at, block::Q_TRACK_MINUTE, block::Q_TRACK_SECOND, block::Q_TRACK_FRAME, q.trackTime);
    memory.write8(at + block::Q_ZERO, 0);
    writeMsf(memory, at, block::Q_DISC_MINUTE, block::Q_DISC_SECOND, block::Q_DISC_FRAME, q.discTime);
}

} // namespace talv
