#pragma once
// The wire protocol between the player and a CD-ROM device driver: the
// redirector functions, the request header's layout, command and control
// codes, status bits and error codes. Every protocol number of the project
// is written here and nowhere else.
#include <cstdint>

namespace talv::protocol {

// Redirector functions on the multiplex interrupt (AX).
enum class RedirectorFunction : uint16_t {
    InstallationCheck = 0x1500,
    Version = 0x150C,
    DriveLetters = 0x150D,
    SendDeviceRequest = 0x1510,
};

// AL after an installation check: a redirector is there.
constexpr uint16_t REDIRECTOR_INSTALLED = 0xFF;
// AX, with the carry set, when a call goes wrong.
constexpr uint16_t REDIRECTOR_INVALID_FUNCTION = 1;
constexpr uint16_t REDIRECTOR_INVALID_DRIVE = 15;

// Device commands (header byte 2).
enum class Command : uint8_t {
    IoctlInput = 3,
    IoctlOutput = 12,
    DeviceOpen = 13,
    DeviceClose = 14,
    Seek = 131,
    PlayAudio = 132,
    StopAudio = 133,
    ResumeAudio = 136,
};

// IOCTL input control blocks (transfer buffer byte 0 with command 3).
enum class IoctlInput : uint8_t {
    HeadLocation = 1,
    AudioChannelInfo = 4,
    DriveBytes = 5,
    DeviceStatus = 6,
    SectorSize = 7,
    VolumeSize = 8,
    MediaChanged = 9,
    AudioDiskInfo = 10,
    AudioTrackInfo = 11,
    QChannel = 12,
    AudioStatus = 15,
};

// IOCTL output control blocks (transfer buffer byte 0 with command 12).
enum class IoctlOutput : uint8_t {
    Eject = 0,
    LockDoor = 1,
    ResetDrive = 2,
    AudioChannels = 3,
    CloseTray = 5,
};

constexpr uint8_t code(Command c) { return uint8_t(c); }
constexpr uint8_t code(IoctlInput c) { return uint8_t(c); }
constexpr uint8_t code(IoctlOutput c) { return uint8_t(c); }

// The transfer count each control block is sent with.
constexpr uint16_t transferCount(IoctlInput c)
{
    switch (c) {
    case IoctlInput::HeadLocation: return 6;
    case IoctlInput::AudioChannelInfo: return 9;
    case IoctlInput::SectorSize: return 4;
    case IoctlInput::VolumeSize: return 5;
    case IoctlInput::AudioStatus: return 11;
    case IoctlInput::DriveBytes: return 130;
    case IoctlInput::DeviceStatus: return 5;
    case IoctlInput::MediaChanged: return 2;
    case IoctlInput::AudioDiskInfo: return 7;
    case IoctlInput::AudioTrackInfo: return 7;
    case IoctlInput::QChannel: return 11;
    }
    return 0;
}
constexpr uint16_t transferCount(IoctlOutput c)
{
    switch (c) {
    case IoctlOutput::Eject: return 1;
    case IoctlOutput::LockDoor: return 2;
    case IoctlOutput::ResetDrive: return 1;
    case IoctlOutput::AudioChannels: return 9;
    case IoctlOutput::CloseTray: return 1;
    }
    return 0;
}

// Byte 1 of the lock/unlock block.
constexpr uint8_t LOCK = 1;
constexpr uint8_t UNLOCK = 0;

// Byte 1 of the media-changed reply.
constexpr uint8_t MEDIA_NOT_CHANGED = 1;
constexpr uint8_t MEDIA_CHANGE_UNKNOWN = 0;
constexpr uint8_t MEDIA_CHANGED = 0xFF;

// Byte 13 of every request: how start addresses are written.
enum class AddressingMode : uint8_t {
    Hsg = 0,      // sector number, low byte first
    RedBook = 1,  // frame, second, minute, 0
};

// Offsets in the 28-byte request header.
namespace header {
constexpr int SIZE = 28;
constexpr uint8_t LENGTH_VALUE = 13;  // byte 0 of every request
constexpr int LENGTH = 0;
constexpr int SUBUNIT = 1;
constexpr int COMMAND = 2;
constexpr int ERROR_CODE = 3;   // status low byte
constexpr int STATUS_HIGH = 4;  // status high byte
constexpr int RESERVED = 5;     // 8 bytes
constexpr int ADDRESSING_MODE = 13;
// IOCTL form.
constexpr int TRANSFER_ADDRESS = 14;  // offset word, then segment word
constexpr int TRANSFER_COUNT = 18;
constexpr int IOCTL_START_SECTOR = 20;
constexpr int VOLUME_ID = 22;
// Play form.
constexpr int PLAY_START = 14;
constexpr int PLAY_SECTORS = 18;
// Seek form.
constexpr int SEEK_TRANSFER_ADDRESS = 14;
constexpr int SEEK_SECTORS = 18;
constexpr int SEEK_START = 20;
} // namespace header

constexpr int TRANSFER_BUFFER_SIZE = 132;

// The status word (header bytes 3-4) as a driver writes it.
constexpr uint16_t STATUS_WORD_ERROR = 0x8000;
constexpr uint16_t STATUS_WORD_BUSY = 0x0200;
constexpr uint16_t STATUS_WORD_DONE = 0x0100;

// The status high byte as the player evaluates it: masked to these bits
// when any other is set.
constexpr uint8_t STATUS_ERROR = 0x80;
constexpr uint8_t STATUS_BUSY = 0x02;
constexpr uint8_t STATUS_DONE = 0x01;
constexpr uint8_t STATUS_MASK = STATUS_ERROR | STATUS_BUSY | STATUS_DONE;

// What the player keeps of a status high byte, with the tests it makes.
constexpr bool requestFailed(int status) { return status > (STATUS_BUSY | STATUS_DONE); }
constexpr bool requestPlaying(int status) { return status == (STATUS_BUSY | STATUS_DONE); }
constexpr bool requestIdle(int status) { return status == STATUS_DONE; }
constexpr bool requestBusy(int status) { return (status & STATUS_BUSY) == STATUS_BUSY; }

// DOS device-driver error codes (status low byte with the error bit).
enum class DriverError : uint8_t {
    WriteProtect = 0,
    UnknownUnit = 1,
    NotReady = 2,
    UnknownCommand = 3,
    Crc = 4,
    BadRequestLength = 5,
    Seek = 6,
    UnknownMedia = 7,
    SectorNotFound = 8,
    PaperOut = 9,
    WriteFault = 10,
    ReadFault = 11,
    GeneralFailure = 12,
    // Not a driver's: MSCDEX keeps 13 and 14 unused. The sound output of a
    // drive that plays digitally went away; the play holds until it is back.
    SoundLost = 14,
    InvalidDiskChange = 15,
};
constexpr uint8_t code(DriverError e) { return uint8_t(e); }

// Bits of the device status dword (IOCTL input 6, bytes 1-4).
namespace device_status {
constexpr uint32_t DOOR_OPEN = 1u << 0;
constexpr uint32_t DOOR_UNLOCKED = 1u << 1;
constexpr uint32_t RAW_AND_COOKED = 1u << 2;
constexpr uint32_t READ_WRITE = 1u << 3;
constexpr uint32_t AUDIO = 1u << 4;
constexpr uint32_t INTERLEAVE = 1u << 5;
constexpr uint32_t PREFETCH = 1u << 7;
constexpr uint32_t CHANNEL_CONTROL = 1u << 8;
constexpr uint32_t RED_BOOK = 1u << 9;
constexpr uint32_t AUDIO_PLAYING = 1u << 10;
constexpr uint32_t NO_DISC = 1u << 11;
constexpr uint32_t RW_SUBCHANNELS = 1u << 12;
// The bits the drive's state sets, not its make.
constexpr uint32_t STATE = DOOR_OPEN | DOOR_UNLOCKED | AUDIO_PLAYING | NO_DISC;
} // namespace device_status

// A Red Book address as four bytes: frame, second, minute, then 0.
namespace red_book {
constexpr int FRAME = 0;
constexpr int SECOND = 1;
constexpr int MINUTE = 2;
constexpr int ZERO = 3;
} // namespace red_book

// Offsets in the control blocks (transfer buffer), byte 0 being the code.
namespace block {
// Q channel (IOCTL input 12): bytes 1-10 of the reply.
constexpr int Q_CONTROL_ADR = 1;
constexpr int Q_TRACK = 2;  // BCD
constexpr int Q_INDEX = 3;  // BCD
constexpr int Q_TRACK_MINUTE = 4;
constexpr int Q_TRACK_SECOND = 5;
constexpr int Q_TRACK_FRAME = 6;
constexpr int Q_ZERO = 7;
constexpr int Q_DISC_MINUTE = 8;
constexpr int Q_DISC_SECOND = 9;
constexpr int Q_DISC_FRAME = 10;
// A Q report of another ADR: the catalogue number's thirteen digits, or the
// ISRC's five six-bit characters and then its seven digits, from byte 2;
// the absolute frame stays in byte 10.
constexpr int Q_CODE = 2;
constexpr int Q_ISRC_DIGITS = 6;
constexpr int Q_CODE_END = 9;
// Location of the head (IOCTL input 1): the addressing mode, then the address.
constexpr int HEAD_MODE = 1;
constexpr int HEAD_ADDRESS = 2;
// Audio channel info (IOCTL input 4), laid out as the channel control block.
constexpr int CHANNEL_INFO = 1;
// Sector size (IOCTL input 7): 0 cooked, otherwise raw; then the size word.
constexpr int SECTOR_SIZE_RAW = 1;
constexpr int SECTOR_SIZE = 2;
// Volume size (IOCTL input 8): the sectors on the disc.
constexpr int VOLUME_SIZE = 1;
// Audio status (IOCTL input 15): the paused word, the resume point and the
// play's end, both Red Book.
constexpr int AUDIO_PAUSED = 1;
constexpr int AUDIO_RESUME_START = 3;
constexpr int AUDIO_PLAY_END = 7;
// Audio disk info (IOCTL input 10).
constexpr int DISK_FIRST_TRACK = 1;
constexpr int DISK_LAST_TRACK = 2;
constexpr int DISK_LEAD_OUT = 3;  // Red Book: frame, second, minute, 0
// Audio track info (IOCTL input 11).
constexpr int TRACK_NUMBER = 1;
constexpr int TRACK_START = 2;  // Red Book: frame, second, minute, 0
constexpr int TRACK_CONTROL = 6;
// Device status (IOCTL input 6).
constexpr int STATUS_DWORD = 1;
// Media changed (IOCTL input 9).
constexpr int MEDIA_BYTE = 1;
// Drive bytes (IOCTL input 5): the count, then the bytes.
constexpr int DRIVE_BYTE_COUNT = 1;
constexpr int DRIVE_BYTES = 2;
// Lock (IOCTL output 1).
constexpr int LOCK_FUNCTION = 1;
// Audio channels (IOCTL output 3): input channel and volume for outputs 0-3.
constexpr int CHANNELS = 1;
constexpr int OUTPUT_CHANNELS = 4;  // input channel and volume each
} // namespace block

// The CONTROL/ADR byte: ADR in the low nibble, CONTROL in the high one.
constexpr int ADR_MASK = 0x0F;
constexpr int CONTROL_MASK = 0xF0;
constexpr int ADR_POSITION = 1;
constexpr int ADR_CATALOGUE = 2;
constexpr int ADR_ISRC = 3;
constexpr int CONTROL_FOUR_CHANNEL = 0x80;
constexpr int CONTROL_DATA = 0x40;
constexpr int CONTROL_COPY_PERMITTED = 0x20;
constexpr int CONTROL_PRE_EMPHASIS = 0x10;

// The lead-out's track number in a Q report.
constexpr uint8_t LEAD_OUT_TRACK = 0xAA;

} // namespace talv::protocol
