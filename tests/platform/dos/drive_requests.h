/*
 * Builds device requests in a machine's DOS memory and sends them through its redirector
 * interrupt, as a program under DOS would. A request header lies at a fixed address with its
 * transfer block right behind it. The request methods fill in the header, and send() hands over
 * its address and returns the status word the driver left there. Replies stay in the block until
 * the next request writes over them, so a test reads them with block() straight after the call.
 */
#pragma once
// Requests sent to one drive at D: through a machine's redirector, built
// byte for byte the way the player builds them, from the protocol's names.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/dos/cd_time.h"
#include "platform/dos/machine.h"
#include "platform/dos/request_protocol.h"

using namespace talv;

namespace talv::test {

using protocol::Command;
using protocol::DriverError;
using protocol::IoctlInput;
using protocol::IoctlOutput;
namespace header = protocol::header;
namespace block = protocol::block;
namespace device_status = protocol::device_status;

// Tests compare whole status words built from these bits, so an unexpected busy or error bit fails
// a comparison as much as a missing one.
constexpr uint16_t DONE = protocol::STATUS_WORD_DONE;
constexpr uint16_t BUSY = protocol::STATUS_WORD_BUSY;
constexpr uint16_t ERROR = protocol::STATUS_WORD_ERROR;
// The status word of a request that failed with `error`.
constexpr uint16_t failed(DriverError error) { return ERROR | DONE | protocol::code(error); }

// What the player leaves in byte 1 of a Q-channel block, and the fill of
// the media byte that a driver overwrites.
constexpr uint8_t Q_BYTE_1 = uint8_t(protocol::transferCount(IoctlInput::QChannel));
constexpr uint8_t MEDIA_BYTE_FILL = 2;

// Codes no driver here knows.
constexpr uint8_t UNKNOWN_COMMAND = 99;
constexpr uint8_t UNKNOWN_INPUT_BLOCK = 99;
constexpr uint8_t UNKNOWN_OUTPUT_BLOCK = 4;
constexpr uint8_t UNKNOWN_ADDRESSING_MODE = 2;

// Drive numbers count from A = 0, so D is 3. The same number attaches the drive to the machine and
// addresses it in send().
constexpr int LETTER_D = 3;
constexpr uint16_t SEGMENT = 0x0200;
constexpr uint32_t HEADER = DosMemory::linear(SEGMENT, 0);
constexpr uint32_t BLOCK = HEADER + header::SIZE;  // the transfer buffer follows the header

// Keeps a reference to the machine and to its memory, so the machine must outlive it.
class DriveRequests {
public:
    explicit DriveRequests(Machine& machine) : machine_(machine), memory(machine.memory()) {}

    // Expects a complete header at HEADER. The redirector takes the header's address in ES:BX and
    // the drive number in CX, and the result comes back in the header's status word, not in a
    // register.
    uint16_t send()
    {
        Registers r;
        r.ax = uint16_t(protocol::RedirectorFunction::SendDeviceRequest);
        r.es = SEGMENT;
        r.bx = 0;
        r.cx = LETTER_D;
        machine_.redirector().interrupt2F(r);
        return memory.read16(HEADER + header::ERROR_CODE);
    }

    // The block gets the control code at byte 0 and `bytes` from byte 1 on. The rest of the block
    // keeps what was there before, so a test can lay down a fill pattern first and see what the
    // driver left alone.
    uint16_t ioctl(uint8_t command, uint8_t code, uint16_t count, std::initializer_list<uint8_t> bytes = {})
    {
        memory.write8(HEADER + header::LENGTH, header::LENGTH_VALUE);
        memory.write8(HEADER + header::SUBUNIT, 0);
        memory.write8(HEADER + header::COMMAND, command);
        memory.write16(HEADER + header::ERROR_CODE, 0);
        memory.write8(HEADER + header::ADDRESSING_MODE, uint8_t(addressingMode));
        // The transfer address is a far pointer, offset first and then segment. The header starts
        // at offset 0 of SEGMENT, so the block's offset is just its distance from the header.
        memory.write16(HEADER + header::TRANSFER_ADDRESS, uint16_t(BLOCK - HEADER));
        memory.write16(HEADER + header::TRANSFER_ADDRESS + 2, SEGMENT);
        memory.write16(HEADER + header::TRANSFER_COUNT, count);
        for (uint32_t i = header::IOCTL_START_SECTOR; i < header::VOLUME_ID + 4; ++i) memory.write8(HEADER + i, 0);
        memory.write8(BLOCK, code);
        uint32_t i = 1;
        for (uint8_t b : bytes) memory.write8(BLOCK + i++, b);
        return send();
    }
    uint16_t input(IoctlInput code, std::initializer_list<uint8_t> bytes = {})
    {
        return ioctl(protocol::code(Command::IoctlInput), protocol::code(code), protocol::transferCount(code), bytes);
    }
    uint16_t output(IoctlOutput code, std::initializer_list<uint8_t> bytes = {})
    {
        return ioctl(protocol::code(Command::IoctlOutput), protocol::code(code), protocol::transferCount(code), bytes);
    }

    // The four start-address bytes the player sends for an absolute frame.
    void writeStart(uint32_t to, uint32_t frame)
    {
        // Red Book stores the clock parts lowest first: 12:34:56 becomes the bytes 56, 34, 12, 0.
        // The other mode stores a sector number, which leaves out the first two seconds: frame
        // 4500 (01:00:00) is sector 4350.
        if (addressingMode == protocol::AddressingMode::RedBook) {
            MsfParts t = msfParts(frame);
            memory.write8(to + protocol::red_book::FRAME, t.frame);
            memory.write8(to + protocol::red_book::SECOND, t.second);
            memory.write8(to + protocol::red_book::MINUTE, t.minute);
            memory.write8(to + protocol::red_book::ZERO, 0);
        } else {
            uint32_t sector = uint32_t(hsgSector(frame));
            memory.write16(to, uint16_t(sector));
            // The shift binds tighter than the mask, so this writes bits 16 to 23 and a zero top
            // byte.
            memory.write16(to + 2, uint16_t(sector >> 16 & 0xFF));
        }
    }

    // `count` is a number of sectors, 75 to the second, and 24 bits of it are sent. Length and
    // subunit are not written here, nor in seek() and simple().
    uint16_t play(uint32_t startFrame, uint32_t count)
    {
        memory.write8(HEADER + header::COMMAND, protocol::code(Command::PlayAudio));
        memory.write8(HEADER + header::ERROR_CODE, 0);
        memory.write8(HEADER + header::ADDRESSING_MODE, uint8_t(addressingMode));
        writeStart(HEADER + header::PLAY_START, startFrame);
        memory.write16(HEADER + header::PLAY_SECTORS, uint16_t(count));
        memory.write16(HEADER + header::PLAY_SECTORS + 2, uint16_t(count >> 16 & 0xFF));
        return send();
    }
    uint16_t seek(uint32_t frame)
    {
        memory.write8(HEADER + header::COMMAND, protocol::code(Command::Seek));
        memory.write8(HEADER + header::ERROR_CODE, 0);
        memory.write8(HEADER + header::ADDRESSING_MODE, uint8_t(addressingMode));
        // Clears the fields between the common header and the start address, where an earlier
        // request may have left its own values.
        for (uint32_t i = header::SEEK_TRANSFER_ADDRESS; i < header::SEEK_START; ++i) memory.write8(HEADER + i, 0);
        writeStart(HEADER + header::SEEK_START, frame);
        return send();
    }
    // For commands without arguments. The play fields are zeroed so that a stop or resume does not
    // carry the range of the play before it.
    uint16_t simple(uint8_t command)
    {
        memory.write8(HEADER + header::COMMAND, command);
        for (uint32_t i = header::PLAY_START; i < header::PLAY_SECTORS + 4; ++i) memory.write8(HEADER + i, 0);
        return send();
    }
    uint16_t stop() { return simple(protocol::code(Command::StopAudio)); }
    uint16_t resume() { return simple(protocol::code(Command::ResumeAudio)); }

    // Shares its name with the namespace alias `block`. A call such as block(block::Q_TRACK) still
    // works, because a name before :: is looked up among namespaces and types only.
    uint8_t block(uint32_t i) const { return memory.read8(BLOCK + i); }
    uint32_t deviceStatus()
    {
        input(IoctlInput::DeviceStatus);
        return memory.read32(BLOCK + block::STATUS_DWORD);
    }
    // "CA TT II mm:ss:ff MM:SS:FF": CONTROL/ADR, track and index as sent
    // (hex), track time and disc time.
    std::string q()
    {
        uint16_t status = input(IoctlInput::QChannel, {Q_BYTE_1});
        // Only the error bit counts here: a report made during a play has the busy bit set and is
        // still good.
        if (status & ERROR) return "error";
        char text[64];
        // Track and index are printed in hex, so a BCD 0x12 reads as 12, while a binary twelve
        // would read as 0C. The times are printed as decimal numbers.
        std::snprintf(text, sizeof text, "%02X %02X %02X %02u:%02u:%02u %02u:%02u:%02u", block(block::Q_CONTROL_ADR),
                      block(block::Q_TRACK), block(block::Q_INDEX), block(block::Q_TRACK_MINUTE),
                      block(block::Q_TRACK_SECOND), block(block::Q_TRACK_FRAME), block(block::Q_DISC_MINUTE),
                      block(block::Q_DISC_SECOND), block(block::Q_DISC_FRAME));
        return text;
    }

private:
    Machine& machine_;

public:
    DosMemory& memory;
    // Goes for every later play, seek and ioctl of this object until a test changes it.
    protocol::AddressingMode addressingMode = protocol::AddressingMode::RedBook;
};

} // namespace talv::test
