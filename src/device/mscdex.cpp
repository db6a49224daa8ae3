#include "device/mscdex.h"

#include <cmath>
#include <string>

#include "core/player.h"

Mscdex::Mscdex(Player& player) : p(player) {}

uint32_t Mscdex::headerAddress() const { return DosMemory::linear(REQUEST_SEGMENT, REQUEST_HEADER_OFFSET); }
uint32_t Mscdex::transferAddress() const { return DosMemory::linear(REQUEST_SEGMENT, TRANSFER_BUFFER_OFFSET); }

uint8_t Mscdex::header(int offset) const { return p.platform.memory().read8(headerAddress() + uint32_t(offset)); }
void Mscdex::setHeader(int offset, int value)
{
    p.platform.memory().write8(headerAddress() + uint32_t(offset), uint8_t(value));
}
uint8_t Mscdex::transfer(int offset) const
{
    return p.platform.memory().read8(transferAddress() + uint32_t(offset));
}
void Mscdex::setTransfer(int offset, int value)
{
    p.platform.memory().write8(transferAddress() + uint32_t(offset), uint8_t(value));
}

void Mscdex::clearRequestArea()
{
    for (int i = 0; i < REQUEST_HEADER_SIZE; ++i) setHeader(i, 0);
    for (int i = 0; i < 14; ++i) setTransfer(i, 0);
    setHeader(0, 13);
}

void Mscdex::checkMscdex()
{
    firstDriveLetter = 0;
    Registers r;
    r.ax = 0x1500;
    r.bx = 0;
    r.cx = 0;
    p.platform.redirector().interrupt2F(r);
    firstDriveLetter = int16_t(r.cx);
    driveCount = int16_t(r.bx);
    // Only CX tells: without a redirector nothing answers and CX keeps its 0.
    if (firstDriveLetter == 0) p.startUp.showMscdexMissing();
    checkMscdexVersion();
    readDriveLetters();
}

void Mscdex::checkMscdexVersion()
{
    Registers r;
    r.ax = 0x150C;
    r.bx = 0;
    p.platform.redirector().interrupt2F(r);
    int v = r.bx;
    // The major number is the quotient rounded to nearest; that is the high
    // byte for every minor number below 128.
    mscdexMajor = int16_t(std::lrint(v / 256.0));
    mscdexMinor = int16_t(v & 255);
    std::string minor = std::to_string(mscdexMinor);
    if (mscdexMinor < 10) minor = "0" + minor;
    mscdexVersionText = " " + std::to_string(mscdexMajor) + "." + minor;
    if (mscdexMajor < 2 || (mscdexMajor == 2 && mscdexMinor < 10)) {
        Display& d = p.display;
        d.placeCursor(2, 5);
        d.setColour(Colours::textColour, Colours::backColour);
        d.beep();
        d.printText("Requires MSCDEX Ver. 2.10 UP");
        d.sleepSeconds(20);
        p.startUp.showExitScreen();
    }
}

void Mscdex::readDriveLetters()
{
    Registers r;
    r.ax = 0x150D;
    r.es = REQUEST_SEGMENT;
    r.bx = TRANSFER_BUFFER_OFFSET;
    p.platform.redirector().interrupt2F(r);
    // The table has room for 11 letters; more are not kept.
    for (int i = 0; i < driveCount && i < int(driveLetters.size()); ++i) driveLetters[size_t(i)] = transfer(i);
}

void Mscdex::sendControlBlock()
{
    setTransfer(0, controlCode & 255);
    setTransfer(1, controlByte1 & 255);
    sendIoctlRequest();
}

void Mscdex::sendIoctlRequest()
{
    setHeader(0, 13);
    setHeader(1, 0);
    setHeader(2, commandCode);
    setHeader(3, 0);
    setHeader(4, 0);
    setHeader(13, addressingMode);
    setHeader(14, TRANSFER_BUFFER_OFFSET & 255);
    setHeader(15, TRANSFER_BUFFER_OFFSET >> 8);
    setHeader(16, REQUEST_SEGMENT & 255);
    setHeader(17, REQUEST_SEGMENT >> 8);
    setHeader(18, transferCount & 255);
    setHeader(19, (transferCount >> 8) & 255);
    for (int i = 20; i <= 25; ++i) setHeader(i, 0);
    sendDeviceRequest();
}

void Mscdex::sendDeviceRequest()
{
    Registers r;
    r.ax = 0x1510;
    r.es = REQUEST_SEGMENT;
    r.bx = REQUEST_HEADER_OFFSET;
    int index = p.drives.currentDrive;
    r.cx = uint16_t(index >= 0 && index < int(driveLetters.size()) ? driveLetters[size_t(index)] : 0);
    p.platform.redirector().interrupt2F(r);
    int s = header(4);
    requestStatus = int16_t(s);
    if (s < 4) return;
    requestStatus = int16_t(s & 0x83);
    // Reserved bits alone are no error.
    if (requestStatus < 4) return;
    requestError = header(3);
    if (!errorReport) return;
    Display& d = p.display;
    d.placeCursor(2, 2);
    d.setColour(Colours::textColour, Colours::backColour);
    d.printText("Error");
    d.printNumber(requestError);
    d.printText(" Cmdb0");
    d.printNumber(controlCode);
    d.printText(" Stat");
    d.printNumber(requestStatus);
    d.printText(" cmd");
    d.printNumber(header(0));
    d.printText(" Cmd#");
    d.printNumber(commandCode);
    d.sleepSeconds(4);
    p.messages.clearStatusLine();
}

void Mscdex::toggleErrorReport() { errorReport = errorReport == YES ? NO : YES; }
