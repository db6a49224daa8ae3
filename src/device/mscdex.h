#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/request_protocol.h"
#include "platform/dos/dos_memory.h"
#include "platform/platform.h"

#include "device/device_events.h"
#include "state/request_record.h"

namespace talv {

enum class DriveState : int16_t {
    NoDrive = 0,
    Available = 1,
    InUse = 2,
    Selected = 3,
    NeedsPower = 4,
};

// Where the player keeps its one request header and the transfer area
// behind it in DOS memory.
constexpr uint16_t REQUEST_SEGMENT = 0x0800;
constexpr uint16_t REQUEST_HEADER_OFFSET = 0x0000;
constexpr uint16_t TRANSFER_BUFFER_OFFSET = 28;

// What a request came back with.
struct RequestResult {
    // The status high byte as kept: masked to error, busy and done when any
    // other bit is set.
    int16_t status = 0;
    // The driver's error code when this request failed, else 0.
    int16_t error = 0;

    bool failed() const { return protocol::requestFailed(status); }
    // Done and busy: the drive plays audio.
    bool playing() const { return protocol::requestPlaying(status); }
    bool idle() const { return protocol::requestIdle(status); }
    bool busy() const { return protocol::requestBusy(status); }
};

// A failed request as the diagnostic error line names it.
struct FailedRequest {
    int16_t error = 0;
    int16_t controlCode{};
    int16_t status = 0;
    int16_t headerLength = 0;  // header byte 0 as the driver left it
    int16_t command = 0;
};

// What the redirector said about itself at start-up.
enum class MscdexCheck { Found, Missing, TooOld };

// The redirector calls, the request header every request reuses, the
// evaluation of the status the driver returns, and the drive-letter table.
class Mscdex {
public:
    // It owns the record of the last request in the state.
    Mscdex(RequestRecord& request, Platform& platform, DeviceEvents& events)
        : request_(request), platform_(platform), events_(events)
    {
    }

    // The drive-letter table and the index every request goes to.
    std::array<int16_t, 11> driveLetters{};
    std::array<DriveState, 11> driveStates{};
    int16_t currentDrive = 0;

    // What the redirector reported.
    int16_t driveCount = 0;
    int16_t firstDriveLetter = 0;
    int16_t mscdexMajor = 0;
    int16_t mscdexMinor = 0;
    std::string mscdexVersionText;

    protocol::AddressingMode addressingMode = protocol::AddressingMode::RedBook;
    // The record of the last request, for the disc model beside the state.
    const RequestRecord& lastRequest() const { return request_; }
    // The diagnostic switch: failed requests are reported to the listener.
    // Every failed request is reported while it is on (the message line
    // shows the error line).
    bool errorReport = false;

    void clearRequestArea();
    // Installation check, version and drive letters; stops at the first
    // thing missing.
    MscdexCheck checkMscdex();
    void toggleErrorReport() { errorReport = !errorReport; }
    void turnErrorReportOn() { errorReport = true; }

    // The drive-letter table is written by these and by the redirector's
    // answers; everyone else reads it.
    void setCurrentDrive(int16_t drive) { currentDrive = drive; }
    void setDriveState(int drive, DriveState state) { driveStates[std::size_t(drive)] = state; }
    // Drives 0-9 unknown, before the redirector is asked for them.
    void forgetDrives()
    {
        for (std::size_t i = 0; i <= 9; ++i) {
            driveStates[i] = DriveState::NoDrive;
            driveLetters[i] = 0;
        }
    }
    void setAddressingMode(protocol::AddressingMode mode) { addressingMode = mode; }

    // An IOCTL control block: byte 0 the code, byte 1 the value given or,
    // without one, whatever the last request that set byte 1 left there.
    RequestResult sendControlBlock(protocol::IoctlInput block);
    RequestResult sendControlBlock(protocol::IoctlInput block, int byte1);
    RequestResult sendControlBlock(protocol::IoctlOutput block);
    RequestResult sendControlBlock(protocol::IoctlOutput block, int byte1);
    // The IOCTL form of the header around a block the caller has written.
    RequestResult sendIoctlRequest(protocol::Command command, uint8_t controlCode, uint16_t transferCount);
    // The header as the caller filled it, to the current drive.
    RequestResult sendDeviceRequest(protocol::Command command);
    // A request that ran but whose outcome the caller counts as failed.
    void countLastRequestFailed() { request_.requestStatus = protocol::STATUS_ERROR | protocol::STATUS_BUSY; }

    // The request header (offsets 0-27) and transfer buffer (0-131) bytes.
    uint8_t header(int offset) const;
    void setHeader(int offset, int value);
    uint8_t transfer(int offset) const;
    void setTransfer(int offset, int value);

    // Stop and resume send no control block; the error line then names
    // control code 0.
    void forgetControlCode() { controlCode_ = 0; }

private:
    RequestRecord& request_;
    bool checkMscdexVersion();
    void readDriveLetters();
    RequestResult sendBlock(protocol::Command command, uint8_t code, uint16_t count);
    uint32_t headerAddress() const;
    uint32_t transferAddress() const;

    Platform& platform_;
    DeviceEvents& events_;
    // Byte 1 of the transfer buffer as last set: requests that need no value
    // there send what it holds (the drivers ignore or overwrite it).
    int16_t controlByte1_ = 0;
    // The control code of the last control block sent, for the error line;
    // a play or seek leaves it as it was.
    int16_t controlCode_ = 0;
};

} // namespace talv
