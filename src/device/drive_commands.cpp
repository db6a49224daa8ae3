#include "device/drive_commands.h"

#include "core/player.h"

void DriveCommands::sendPlayRequest()
{
    Mscdex& m = p.device;
    playLength = playEndAddress - playStartAddress - 1;
    if (playLength < 1) {
        p.display.beep();
        return;
    }
    m.setHeader(2, m.commandCode);
    m.setHeader(3, 0);
    m.setHeader(13, m.addressingMode);
    if (m.commandCode == 132) {
        m.setHeader(14, playStartFrame);
        m.setHeader(15, playStartSecond);
        m.setHeader(16, playStartMinute);
        m.setHeader(17, 0);
        m.setHeader(18, playLength & 255);
        m.setHeader(19, (playLength >> 8) & 255);
        m.setHeader(20, (playLength >> 16) & 255);
        m.setHeader(21, 0);
    } else {
        for (int i = 14; i <= 19; ++i) m.setHeader(i, 0);
        m.setHeader(20, playStartFrame);
        m.setHeader(21, playStartSecond);
        m.setHeader(22, playStartMinute);
        m.setHeader(23, 0);
    }
    p.disc.showActivityDiamond();
    m.sendDeviceRequest();
}

void DriveCommands::stopAudio()
{
    Mscdex& m = p.device;
    p.disc.audioStopIssued = YES;
    m.commandCode = 133;
    m.controlCode = 0;
    m.setHeader(2, 133);
    for (int i = 14; i <= 21; ++i) m.setHeader(i, 0);
    m.sendDeviceRequest();
    p.panel.clearPlay();
}

void DriveCommands::resumeAudio()
{
    Mscdex& m = p.device;
    m.commandCode = 136;
    m.controlCode = 0;
    m.setHeader(2, 136);
    for (int i = 14; i <= 21; ++i) m.setHeader(i, 0);
    m.sendDeviceRequest();
    if (m.requestStatus < 4) p.channels.showPlaying();
    p.position.waitForPlayStart();
}

void DriveCommands::setAudioChannels()
{
    Mscdex& m = p.device;
    m.commandCode = 12;
    m.controlCode = 3;
    m.transferCount = 9;
    m.setTransfer(0, 3);
    for (int k = 0; k < 4; ++k) {
        m.setTransfer(1 + 2 * k, channelSetting[size_t(k)].input & 255);
        m.setTransfer(2 + 2 * k, channelSetting[size_t(k)].volume & 255);
    }
    m.sendIoctlRequest();
}

void DriveCommands::resetChannels()
{
    for (int k = 0; k < 4; ++k) channelSetting[size_t(k)] = {int16_t(k), p.config.leftVolume};
    channelSetting[1].volume = p.config.rightVolume;
}

void DriveCommands::applyChannelMode()
{
    int16_t left = p.config.leftVolume;
    int16_t right = p.config.rightVolume;
    ChannelPair& out0 = channelSetting[0];
    ChannelPair& out1 = channelSetting[1];
    switch (p.channels.channelMode) {
    case 0: out0 = {0, left}; out1 = {1, right}; break;
    case 1: out0 = {0, left}; out1 = {1, 0}; break;
    case 2: out0 = {0, 0}; out1 = {1, right}; break;
    case 3: out0.volume = 0; out1.volume = 0; break;
    case 4: out0 = {0, left}; out1 = {0, right}; break;
    case 5: out0 = {1, left}; out1 = {1, right}; break;
    case 6: out0 = {1, left}; out1 = {0, right}; break;
    default: break;
    }
    setAudioChannels();
}

void DriveCommands::resetDrive()
{
    stopAudio();
    Mscdex& m = p.device;
    m.commandCode = 12;
    m.controlCode = 2;
    m.transferCount = 1;
    m.sendControlBlock();
    p.poll.waitResetEnd();
}

void DriveCommands::requestEject()
{
    Mscdex& m = p.device;
    m.commandCode = 12;
    m.controlCode = 0;
    m.transferCount = 1;
    m.sendControlBlock();
    p.disc.hideActivityDiamond();
}

void DriveCommands::closeTray()
{
    Mscdex& m = p.device;
    m.commandCode = 12;
    m.controlCode = 5;
    m.transferCount = 1;
    m.sendControlBlock();
}

void DriveCommands::sendDoorLock(int lock, int colour)
{
    Mscdex& m = p.device;
    m.commandCode = 12;
    m.controlCode = 1;
    m.controlByte1 = int16_t(lock);
    m.transferCount = 2;
    m.sendControlBlock();
    // A refused lock or unlock leaves the indicator as it was.
    if (m.requestStatus > 3) return;
    p.display.setColour(colour, Colours::textColour);
    drawLockIndicator();
}

void DriveCommands::lockDoor() { sendDoorLock(1, Colours::redColour); }
void DriveCommands::unlockDoor() { sendDoorLock(0, Colours::backColour); }

void DriveCommands::drawLockIndicator()
{
    p.display.placeCursor(INDICATOR_ROW, 6);
    p.display.printText(chr(127));
}
