/*
 * Builds the requests that make the drive act and hands them to Mscdex, which sends them to the
 * current drive. Play and seek fill the shared request header directly, stop and resume use the
 * play form with its addresses zeroed, and the rest go out as IOCTL control blocks. The channel
 * setting is kept here as well as sent, and channelSettingOwed marks one that still has to be
 * delivered.
 */
#include "device/drive_commands.h"

namespace talv {

using namespace protocol;

std::optional<RequestResult> DriveCommands::sendPlayRequest(Command command, PlayStart start, int32_t sectors)
{
    if (sectors < 1) return std::nullopt;
    Mscdex& m = mscdex_;
    // Bytes 0, 1 and 4 stay as the last request left them.
    m.setHeader(header::COMMAND, code(command));
    m.setHeader(header::ERROR_CODE, 0);
    m.setHeader(header::ADDRESSING_MODE, int(m.addressingMode));
    if (command == Command::PlayAudio) {
        m.setHeader(header::PLAY_START, start.low);
        m.setHeader(header::PLAY_START + 1, start.middle);
        m.setHeader(header::PLAY_START + 2, start.high);
        m.setHeader(header::PLAY_START + 3, 0);
        // The count goes out low byte first in 24 bits: 70000 sectors become 112, 17 and 1.
        m.setHeader(header::PLAY_SECTORS, sectors & 255);
        m.setHeader(header::PLAY_SECTORS + 1, (sectors >> 8) & 255);
        m.setHeader(header::PLAY_SECTORS + 2, (sectors >> 16) & 255);
        m.setHeader(header::PLAY_SECTORS + 3, 0);
    } else {
        // For a seek the sector count only decides whether anything is sent; it is not put in the
        // header.
        for (int i = header::SEEK_TRANSFER_ADDRESS; i < header::SEEK_START; ++i) m.setHeader(i, 0);
        m.setHeader(header::SEEK_START, start.low);
        m.setHeader(header::SEEK_START + 1, start.middle);
        m.setHeader(header::SEEK_START + 2, start.high);
        m.setHeader(header::SEEK_START + 3, 0);
    }
    return m.sendDeviceRequest(command);
}

RequestResult DriveCommands::sendWithoutAddress(Command command)
{
    Mscdex& m = mscdex_;
    m.forgetControlCode();
    m.setHeader(header::COMMAND, code(command));
    for (int i = header::PLAY_START; i < header::PLAY_SECTORS + 4; ++i) m.setHeader(i, 0);
    return m.sendDeviceRequest(command);
}

RequestResult DriveCommands::stopAudio()
{
    RequestResult r = sendWithoutAddress(Command::StopAudio);
    events_.audioStopped();
    return r;
}

RequestResult DriveCommands::resumeAudio() { return sendWithoutAddress(Command::ResumeAudio); }

RequestResult DriveCommands::setAudioChannels()
{
    Mscdex& m = mscdex_;
    // The block is written here and not through sendControlBlock, which would put its kept value
    // into byte 1.
    m.setTransfer(0, code(IoctlOutput::AudioChannels));
    for (int k = 0; k < 4; ++k) {
        m.setTransfer(block::CHANNELS + 2 * k, channelSetting[size_t(k)].input & 255);
        m.setTransfer(block::CHANNELS + 2 * k + 1, channelSetting[size_t(k)].volume & 255);
    }
    RequestResult r = m.sendIoctlRequest(Command::IoctlOutput, code(IoctlOutput::AudioChannels),
                                         transferCount(IoctlOutput::AudioChannels));
    // Any other answer is the drive's last word on the setting.
    channelSettingOwed = r.failed() && r.error == code(protocol::DriverError::NotReady);
    return r;
}

// Only stores the setting; setAudioChannels has to send it. Volumes 200 and 180 give the pairs
// 0/200, 1/180, 2/200 and 3/200.
void DriveCommands::resetChannels(int16_t leftVolume, int16_t rightVolume)
{
    for (int k = 0; k < 4; ++k) channelSetting[size_t(k)] = {int16_t(k), leftVolume};
    channelSetting[1].volume = rightVolume;
    channelSettingOwed = true;
}

// The stop's result is dropped, so a drive that refuses it is still sent the reset, and the caller
// learns only how the reset went.
RequestResult DriveCommands::resetDrive()
{
    stopAudio();
    return mscdex_.sendControlBlock(IoctlOutput::ResetDrive);
}

RequestResult DriveCommands::requestEject() { return mscdex_.sendControlBlock(IoctlOutput::Eject); }
RequestResult DriveCommands::closeTray() { return mscdex_.sendControlBlock(IoctlOutput::CloseTray); }
// LOCK also stays behind as byte 1 of later blocks sent without a value of their own.
RequestResult DriveCommands::lockDoor() { return mscdex_.sendControlBlock(IoctlOutput::LockDoor, LOCK); }
RequestResult DriveCommands::unlockDoor() { return mscdex_.sendControlBlock(IoctlOutput::LockDoor, UNLOCK); }

} // namespace talv
