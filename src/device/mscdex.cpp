/*
 * Talks to the CD-ROM redirector through interrupt 2F and keeps the one request header and
 * transfer area in DOS memory that the requests share. At start-up checkMscdex finds the drives,
 * tests the version and fills the letter table. After that a control block passes through
 * sendBlock and sendIoctlRequest to sendDeviceRequest, while callers with another header form fill
 * it themselves and enter at sendDeviceRequest. That last step picks the drive letter, records the
 * outcome and reports failures to the listener.
 */
#include "device/mscdex.h"

#include <string>

namespace talv {

using namespace protocol;

// Segment 0x0800 puts the header at linear address 0x8000 and the transfer area 28 bytes on, at
// 0x801C.
uint32_t Mscdex::headerAddress() const { return DosMemory::linear(REQUEST_SEGMENT, REQUEST_HEADER_OFFSET); }
uint32_t Mscdex::transferAddress() const { return DosMemory::linear(REQUEST_SEGMENT, TRANSFER_BUFFER_OFFSET); }

uint8_t Mscdex::header(int offset) const { return platform_.memory().read8(headerAddress() + uint32_t(offset)); }
// Only the low 8 bits of the value are kept. The offset has to stay within 0-27, as byte 28 is
// already the first of the transfer area.
void Mscdex::setHeader(int offset, int value)
{
    platform_.memory().write8(headerAddress() + uint32_t(offset), uint8_t(value));
}
uint8_t Mscdex::transfer(int offset) const
{
    return platform_.memory().read8(transferAddress() + uint32_t(offset));
}
void Mscdex::setTransfer(int offset, int value)
{
    platform_.memory().write8(transferAddress() + uint32_t(offset), uint8_t(value));
}

void Mscdex::clearRequestArea()
{
    for (int i = 0; i < header::SIZE; ++i) setHeader(i, 0);
    for (int i = 0; i < 14; ++i) setTransfer(i, 0);
    // Set after the loop, which zeroes the length byte as well.
    setHeader(header::LENGTH, header::LENGTH_VALUE);
}

MscdexCheck Mscdex::checkMscdex()
{
    firstDriveLetter = 0;
    Registers r;
    r.ax = uint16_t(RedirectorFunction::InstallationCheck);
    r.bx = 0;
    r.cx = 0;
    platform_.redirector().interrupt2F(r);
    firstDriveLetter = int16_t(r.cx);
    driveCount = int16_t(r.bx);
    // Without a redirector nothing answers and both keep their 0; a first
    // letter of 0 alone is a drive at A:.
    if (driveCount == 0 && firstDriveLetter == 0) return MscdexCheck::Missing;
    if (!checkMscdexVersion()) return MscdexCheck::TooOld;
    readDriveLetters();
    return MscdexCheck::Found;
}

// Version 2.10 is the oldest accepted: BX 0x020A gives the text " 2.10" and passes, 0x0209 gives "
// 2.09" and fails. BX starts at 0, so a redirector that leaves it alone counts as too old.
bool Mscdex::checkMscdexVersion()
{
    Registers r;
    r.ax = uint16_t(RedirectorFunction::Version);
    r.bx = 0;
    platform_.redirector().interrupt2F(r);
    int v = r.bx;
    // The high byte is the major number, the low byte the minor one.
    mscdexMajor = int16_t(v >> 8);
    mscdexMinor = int16_t(v & 255);
    std::string minor = std::to_string(mscdexMinor);
    if (mscdexMinor < 10) minor = "0" + minor;
    mscdexVersionText = " " + std::to_string(mscdexMajor) + "." + minor;
    return mscdexMajor > 2 || (mscdexMajor == 2 && mscdexMinor >= 10);
}

// The redirector writes one byte per drive into the transfer area, so the letters are copied to
// the table before a later request overwrites them.
void Mscdex::readDriveLetters()
{
    Registers r;
    r.ax = uint16_t(RedirectorFunction::DriveLetters);
    r.es = REQUEST_SEGMENT;
    r.bx = TRANSFER_BUFFER_OFFSET;
    platform_.redirector().interrupt2F(r);
    // The table has room for 11 letters; more are not kept.
    for (int i = 0; i < driveCount && i < int(driveLetters.size()); ++i) driveLetters[size_t(i)] = transfer(i);
}

RequestResult Mscdex::sendControlBlock(IoctlInput block)
{
    return sendBlock(Command::IoctlInput, code(block), transferCount(block));
}

// The value outlasts this request: after a Q-channel read has set 11, a device status request
// without a value sends 11 in byte 1 too.
RequestResult Mscdex::sendControlBlock(IoctlInput block, int byte1)
{
    controlByte1_ = int16_t(byte1);
    return sendControlBlock(block);
}

RequestResult Mscdex::sendControlBlock(IoctlOutput block)
{
    return sendBlock(Command::IoctlOutput, code(block), transferCount(block));
}

RequestResult Mscdex::sendControlBlock(IoctlOutput block, int byte1)
{
    controlByte1_ = int16_t(byte1);
    return sendControlBlock(block);
}

RequestResult Mscdex::sendBlock(Command command, uint8_t controlCode, uint16_t count)
{
    setTransfer(0, controlCode);
    setTransfer(1, controlByte1_ & 255);
    return sendIoctlRequest(command, controlCode, count);
}

RequestResult Mscdex::sendIoctlRequest(Command command, uint8_t controlCode, uint16_t transferCount)
{
    controlCode_ = controlCode;
    setHeader(header::LENGTH, header::LENGTH_VALUE);
    setHeader(header::SUBUNIT, 0);
    setHeader(header::COMMAND, code(command));
    // Error and status are cleared so that what is read after the call is not left over from an
    // earlier request.
    setHeader(header::ERROR_CODE, 0);
    setHeader(header::STATUS_HIGH, 0);
    setHeader(header::ADDRESSING_MODE, int(addressingMode));
    // A far pointer, offset before segment and low byte first: 28, 0, 0, 8.
    setHeader(header::TRANSFER_ADDRESS, TRANSFER_BUFFER_OFFSET & 255);
    setHeader(header::TRANSFER_ADDRESS + 1, TRANSFER_BUFFER_OFFSET >> 8);
    setHeader(header::TRANSFER_ADDRESS + 2, REQUEST_SEGMENT & 255);
    setHeader(header::TRANSFER_ADDRESS + 3, REQUEST_SEGMENT >> 8);
    setHeader(header::TRANSFER_COUNT, transferCount & 255);
    setHeader(header::TRANSFER_COUNT + 1, (transferCount >> 8) & 255);
    for (int i = header::IOCTL_START_SECTOR; i < header::VOLUME_ID + 4; ++i) setHeader(i, 0);
    return sendDeviceRequest(command);
}

RequestResult Mscdex::sendDeviceRequest(Command command)
{
    Registers r;
    r.ax = uint16_t(RedirectorFunction::SendDeviceRequest);
    r.es = REQUEST_SEGMENT;
    r.bx = REQUEST_HEADER_OFFSET;
    int index = currentDrive;
    // An index outside the table sends the request to drive number 0 instead of reading past the
    // array.
    r.cx = uint16_t(index >= 0 && index < int(driveLetters.size()) ? driveLetters[size_t(index)] : 0);
    platform_.redirector().interrupt2F(r);
    // The outcome is taken from the header in DOS memory, where the driver leaves its status, and
    // not from the registers.
    int s = header(header::STATUS_HIGH);
    // Reserved bits alone are no error.
    request_.requestStatus = int16_t(s & STATUS_MASK);
    // On success the record's requestError keeps the code of the last failure; only the returned
    // result has 0 there.
    if (!requestFailed(request_.requestStatus)) return {request_.requestStatus, 0};
    request_.requestError = header(header::ERROR_CODE);
    if (errorReport)
        events_.requestFailed(
            {request_.requestError, controlCode_, request_.requestStatus, header(header::LENGTH), code(command)});
    else if (request_.requestError == int16_t(DriverError::ReadFault) ||
             request_.requestError == int16_t(DriverError::SoundLost))
        events_.readFault();
    return {request_.requestStatus, request_.requestError};
}

} // namespace talv
