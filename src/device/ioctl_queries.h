#pragma once
#include <array>
#include <cstdint>

#include "device/mscdex.h"
#include "device/position_report.h"

namespace talv {

// The device status the drive reported: its parameter word and the bits the
// player looks at.
struct DeviceStatus {
    uint32_t word = 0;  // bits 0-15; the player reads the first two bytes
    bool doorOpen = false;
    bool doorUnlocked = false;
    bool noDisc = false;
    bool audio = false;
    bool channelControl = false;
    bool redBook = false;

    static DeviceStatus decode(uint32_t word);
};

// What the drive can do, as the last capability decode found it.
struct Capabilities {
    bool audio = false;
    // Until a drive says otherwise its channels can be set.
    bool channelControl = true;
    bool redBook = false;
    bool doorClosed = false;
};

// One Q-channel read: the request's outcome and the mode of the report
// (ADR: 1 a position, 2 the catalogue number, 3 an ISRC).
struct QChannelRead {
    RequestResult request;
    int adr = 0;
};

// What the * key found.
enum class AddressingChange { StatusFailed, NoRedBook, Changed };

// The four questions the player asks a drive: position, status, media
// change and the drive's own bytes; plus the capability decode, the drive
// model and the addressing mode switch.
class IoctlQueries {
public:
    // It owns what the drive last reported of itself.
    IoctlQueries(DriveReport& report, Mscdex& mscdex) : driveModel(report.model), report_(report), mscdex_(mscdex) {}

    // The last device status read, whatever its request's outcome.
    DeviceStatus deviceStatus;
    Capabilities capabilities;
    // Drive bytes 1-52 as last read; index 0 is unused.
    std::array<int16_t, 53> driveBytes{};
    // The model as last read (the state's), for the readers that hold the
    // queries.
    const DriveModel& driveModel;

    // A drive being probed counts as the oldest model until its drive bytes
    // are read; the name stays as it was.
    void forgetDriveModel()
    {
        report_.model.type = 2;
        report_.model.revision = 10;
    }

    // The last Q sub-channel report of the position, or what showPosition
    // put in its place.
    const PositionReport& qChannel() const { return report_.position; }
    // The position shown until the drive reports again: a cue point the
    // drive is held at, before it has played from it.
    void showPosition(const PositionReport& shown) { report_.position = shown; }

    // qChannel takes the report only when it is a position: a catalogue
    // number or an ISRC laid over the position bytes would read as a time.
    // On failure it keeps the last report too.
    QChannelRead readQChannel();
    RequestResult readDeviceStatus();
    // The device status of a drive whose disc is about to be read: with its
    // door open nothing can be read, so the request counts as failed.
    RequestResult readStatusForDisc();
    // The media byte: 1 not changed, 0 unknown, 255 changed, 2 when the
    // driver left it alone.
    uint8_t readMediaChanged();
    RequestResult readDriveBytes();
    RequestResult decodeDeviceStatus();
    // Reads the drive bytes and names the model; drives the player does not
    // know are named by the redirector's version. The result is the drive
    // bytes request's.
    RequestResult readDriveModel();
    AddressingChange toggleAddressingMode();

private:
    DriveReport& report_;
    Mscdex& mscdex_;
};

} // namespace talv
