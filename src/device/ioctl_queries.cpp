/*
 * Asks the current drive about itself and keeps the answers for the player. The queries send a
 * control block through Mscdex and then read the reply out of the transfer area, which the next
 * request reuses, so the reply is copied out at once. Some blocks are filled beforehand so that a
 * driver that writes too little leaves recognisable values. Model and position go into the shared
 * drive report; status, capabilities and drive bytes stay in this object.
 */
#include "device/ioctl_queries.h"

namespace talv {

using namespace protocol;

namespace {
// Model names by drive type, from type 3 on.
const char* const MODEL_NAMES[] = {"CDR1503S", "CDR3500", "CDR3600", "CDR1700S", "CDR3700", "CDR101A", "CDR6700"};
// Filled into the drive-bytes block before the request: what a short
// answer leaves behind.
constexpr uint8_t DRIVE_BYTE_FILL = '?';
// Read as a model byte this is 0x2A, type 2 and revision 10, which readDriveModel lets stand.
constexpr uint8_t DRIVE_BYTE_END = '*';
constexpr int DRIVE_BYTES_KEPT = 52;
// The media byte before the request: a driver that leaves it alone reads
// as neither changed nor unchanged.
constexpr int MEDIA_BYTE_FILL = 2;
// Byte 1 of the Q-channel block as the player sends it; the drive
// overwrites it with the CONTROL/ADR byte.
constexpr int Q_CHANNEL_BYTE1 = 11;
} // namespace

DeviceStatus DeviceStatus::decode(uint32_t word)
{
    DeviceStatus s;
    s.word = word;
    s.doorOpen = word & device_status::DOOR_OPEN;
    s.doorUnlocked = word & device_status::DOOR_UNLOCKED;
    s.noDisc = word & device_status::NO_DISC;
    s.audio = word & device_status::AUDIO;
    s.channelControl = word & device_status::CHANNEL_CONTROL;
    s.redBook = word & device_status::RED_BOOK;
    return s;
}

QChannelRead IoctlQueries::readQChannel()
{
    RequestResult r = mscdex_.sendControlBlock(IoctlInput::QChannel, Q_CHANNEL_BYTE1);
    if (r.failed()) return {r, 0};
    const int adr = mscdex_.transfer(block::Q_CONTROL_ADR) & ADR_MASK;
    if (adr == ADR_POSITION) {
        std::array<uint8_t, 10> bytes{};
        // Index 0 holds the CONTROL/ADR byte, the same base decodePositionReport subtracts from
        // its offsets.
        for (int i = block::Q_CONTROL_ADR; i <= block::Q_DISC_FRAME; ++i)
            bytes[size_t(i - block::Q_CONTROL_ADR)] = mscdex_.transfer(i);
        report_.position = decodePositionReport(bytes);
    }
    return {r, adr};
}

RequestResult IoctlQueries::readDeviceStatus()
{
    RequestResult r = mscdex_.sendControlBlock(IoctlInput::DeviceStatus);
    // Copied whatever the outcome; callers that care test the status.
    uint32_t word = mscdex_.transfer(block::STATUS_DWORD) | uint32_t(mscdex_.transfer(block::STATUS_DWORD + 1)) << 8;
    deviceStatus = DeviceStatus::decode(word);
    return r;
}

RequestResult IoctlQueries::readStatusForDisc()
{
    RequestResult r = readDeviceStatus();
    // Only the kept record is marked as failed; the returned result still holds the driver's own
    // answer.
    if (deviceStatus.doorOpen) mscdex_.countLastRequestFailed();
    return r;
}

uint8_t IoctlQueries::readMediaChanged()
{
    mscdex_.sendControlBlock(IoctlInput::MediaChanged, MEDIA_BYTE_FILL);
    return mscdex_.transfer(block::MEDIA_BYTE);
}

RequestResult IoctlQueries::readDriveBytes()
{
    for (int i = block::DRIVE_BYTES; i < block::DRIVE_BYTES + DRIVE_BYTES_KEPT - 1; ++i)
        mscdex_.setTransfer(i, DRIVE_BYTE_FILL);
    mscdex_.setTransfer(block::DRIVE_BYTES + DRIVE_BYTES_KEPT - 1, DRIVE_BYTE_END);
    // A failed request leaves these values: question marks, then a blank as byte 52. The blank is
    // 0x20, type 2 and revision 0, which readDriveModel turns into type 0, revision 10.
    for (int i = 1; i < DRIVE_BYTES_KEPT; ++i) driveBytes[size_t(i)] = DRIVE_BYTE_FILL;
    driveBytes[DRIVE_BYTES_KEPT] = ' ';
    RequestResult r = mscdex_.sendControlBlock(IoctlInput::DriveBytes);
    if (r.failed()) return r;
    for (int i = 1; i <= DRIVE_BYTES_KEPT; ++i) driveBytes[size_t(i)] = mscdex_.transfer(block::DRIVE_BYTES + i - 1);
    return r;
}

// The capabilities are replaced even when the request failed, so the result tells whether they
// come from a good answer.
RequestResult IoctlQueries::decodeDeviceStatus()
{
    RequestResult r = readDeviceStatus();
    capabilities.audio = deviceStatus.audio;
    capabilities.channelControl = deviceStatus.channelControl;
    capabilities.redBook = deviceStatus.redBook;
    capabilities.doorClosed = !deviceStatus.doorOpen;
    return r;
}

RequestResult IoctlQueries::readDriveModel()
{
    DriveModel& model = report_.model;
    model.name.clear();
    RequestResult r = readDriveBytes();
    // The high half is the type and the low half the revision: 0x62 is type 6, revision 2, which
    // gets the fourth name with an A added.
    int byte = driveBytes[DRIVE_BYTES_KEPT] & 255;
    model.type = int16_t(byte >> 4);
    model.revision = int16_t(byte & 15);
    if (byte == 255 || (model.type < 3 && model.revision != 10)) {
        model.type = 0;
        model.revision = 10;
    }
    // The range matches the seven names in the table; types 10 and up keep their number but are
    // named by the redirector's version.
    if (model.type >= 3 && model.type <= 9) {
        model.name = MODEL_NAMES[model.type - 3];
        if (model.type == 6 && model.revision > 1) model.name += "A";
    } else {
        model.name = mscdex_.mscdexVersionText;
    }
    return r;
}

// A failed status read leaves the mode alone, and a drive without Red Book is put in HSG whatever
// the mode was. The new mode reaches the drive with the next header that carries it.
AddressingChange IoctlQueries::toggleAddressingMode()
{
    if (decodeDeviceStatus().failed()) return AddressingChange::StatusFailed;
    if (!capabilities.redBook) {
        mscdex_.setAddressingMode(AddressingMode::Hsg);
        return AddressingChange::NoRedBook;
    }
    mscdex_.setAddressingMode(mscdex_.addressingMode == AddressingMode::Hsg ? AddressingMode::RedBook
                                                                            : AddressingMode::Hsg);
    return AddressingChange::Changed;
}

} // namespace talv
