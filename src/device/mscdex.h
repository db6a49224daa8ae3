#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/dos/dos_memory.h"

using namespace talv;

class Player;

enum DriveState : int16_t {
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
constexpr int REQUEST_HEADER_SIZE = 28;
constexpr int TRANSFER_BUFFER_SIZE = 132;

// Status bits of the header's status high byte.
constexpr int STATUS_ERROR = 0x80;
constexpr int STATUS_BUSY = 0x02;
constexpr int STATUS_DONE = 0x01;

// The redirector calls, the request header every request reuses, and the
// evaluation of the status the driver returns.
class Mscdex {
public:
    explicit Mscdex(Player& player);

    // The drive-letter table.
    std::array<int16_t, 11> driveLetters{};
    std::array<int16_t, 11> driveStates{};

    // What the redirector reported.
    int16_t driveCount = 0;
    int16_t firstDriveLetter = 0;
    int16_t mscdexMajor = 0;
    int16_t mscdexMinor = 0;
    std::string mscdexVersionText;

    // Request fields set by the callers before sending.
    int16_t commandCode = 0;
    int16_t controlCode = 0;
    int16_t controlByte1 = 0;
    int16_t transferCount = 0;
    int16_t addressingMode = 1;
    // Results.
    int16_t requestStatus = 0;
    int16_t requestError = 0;
    int16_t errorReport = 0;

    void clearRequestArea();
    void checkMscdex();
    void checkMscdexVersion();
    void readDriveLetters();
    void sendControlBlock();
    void sendIoctlRequest();
    void sendDeviceRequest();
    void toggleErrorReport();

    // The request header (offsets 0-27) and transfer buffer (0-131) bytes.
    uint8_t header(int offset) const;
    void setHeader(int offset, int value);
    uint8_t transfer(int offset) const;
    void setTransfer(int offset, int value);

private:
    uint32_t headerAddress() const;
    uint32_t transferAddress() const;
    Player& p;
};
