#include "device/ioctl_queries.h"

#include "core/player.h"

void IoctlQueries::readQChannel()
{
    Mscdex& m = p.device;
    m.commandCode = 3;
    m.controlCode = 12;
    m.controlByte1 = 11;
    m.transferCount = 11;
    m.sendControlBlock();
    if (m.requestStatus > 3) {
        qReadFailed = YES;
        return;
    }
    for (int i = 1; i <= 10; ++i) qChannel[size_t(i)] = m.transfer(i);
}

void IoctlQueries::readDeviceStatus()
{
    Mscdex& m = p.device;
    m.commandCode = 3;
    m.controlCode = 6;
    m.transferCount = 5;
    m.sendControlBlock();
    // Copied whatever the outcome; callers that care test the status.
    deviceStatusLow = m.transfer(1);
    deviceStatusHigh = m.transfer(2);
    noDisc = int16_t(deviceStatusHigh & 8);
    doorOpen = int16_t(deviceStatusLow & 1);
}

void IoctlQueries::readMediaChanged()
{
    Mscdex& m = p.device;
    m.commandCode = 3;
    m.controlCode = 9;
    m.controlByte1 = 2;
    m.transferCount = 2;
    m.sendControlBlock();
    mediaChanged = m.transfer(1);
}

void IoctlQueries::readDriveBytes()
{
    Mscdex& m = p.device;
    for (int i = 2; i <= 52; ++i) m.setTransfer(i, '?');
    m.setTransfer(53, '*');
    for (int i = 1; i <= 51; ++i) driveBytes[size_t(i)] = '?';
    driveBytes[52] = ' ';
    m.commandCode = 3;
    m.controlCode = 5;
    m.transferCount = 130;
    m.sendControlBlock();
    if (m.requestStatus > 3) return;
    for (int i = 1; i <= 52; ++i) driveBytes[size_t(i)] = m.transfer(i + 1);
}

void IoctlQueries::decodeDeviceStatus()
{
    readDeviceStatus();
    audioSupported = int16_t((deviceStatusLow & 16) / 16);
    channelControlSupported = int16_t(deviceStatusHigh & 1);
    redBookSupported = int16_t((deviceStatusHigh & 2) / 2);
    doorClosed = int16_t(doorOpen ^ 1);
}

void IoctlQueries::toggleAddressingMode()
{
    decodeDeviceStatus();
    Mscdex& m = p.device;
    if (m.requestStatus > 3) return;
    Display& d = p.display;
    d.placeCursor(2, 5);
    d.setColour(Colours::textColour, Colours::backColour);
    if (redBookSupported == 0) {
        d.setColour(Colours::yellowColour);
        m.addressingMode = 0;
        d.printText("No Redbook support");
        d.beep();
        p.messages.holdStatusLine();
        return;
    }
    if (m.addressingMode == 0) {
        m.addressingMode = 1;
        d.printText("Redbook Min Sec Frame");
    } else {
        m.addressingMode = 0;
        d.printText("HSG Sector");
    }
    d.printText(" mode");
    p.messages.holdStatusLine();
}
