#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/device_driver.h"
#include "platform/transport.h"

// Bits of the device status dword (IOCTL input 6).
struct DriveStatusBits {
    static constexpr uint32_t DOOR_OPEN = 1u << 0;
    static constexpr uint32_t DOOR_UNLOCKED = 1u << 1;
    static constexpr uint32_t RAW_AND_COOKED = 1u << 2;
    static constexpr uint32_t READ_WRITE = 1u << 3;
    static constexpr uint32_t AUDIO = 1u << 4;
    static constexpr uint32_t INTERLEAVE = 1u << 5;
    static constexpr uint32_t PREFETCH = 1u << 7;
    static constexpr uint32_t CHANNEL_CONTROL = 1u << 8;
    static constexpr uint32_t RED_BOOK = 1u << 9;
    static constexpr uint32_t AUDIO_PLAYING = 1u << 10;
    static constexpr uint32_t NO_DISC = 1u << 11;
    static constexpr uint32_t RW_SUBCHANNELS = 1u << 12;
    // The bits the drive's state sets; a configuration cannot set them.
    static constexpr uint32_t STATE = DOOR_OPEN | DOOR_UNLOCKED | AUDIO_PLAYING | NO_DISC;
    // An ordinary audio-capable drive of the time.
    static constexpr uint32_t TYPICAL = RAW_AND_COOKED | AUDIO | PREFETCH | CHANNEL_CONTROL | RED_BOOK;
};

struct VirtualTrack {
    uint32_t start = Transport::HSG_OFFSET;  // absolute frame of index 1
    uint8_t control = 0x01;                  // CONTROL << 4 | ADR, as in the TOC
    uint32_t pregap = 0;                     // frames of index 0 before start
    bool isData() const { return (control & 0x40) != 0; }
};

// The table of contents of a disc in a virtual drive.
struct VirtualDisc {
    uint8_t firstTrack = 1;
    std::vector<VirtualTrack> tracks;
    uint32_t leadOut = Transport::HSG_OFFSET;  // absolute frame

    int lastTrack() const { return firstTrack + int(tracks.size()) - 1; }
    // Index into tracks of the track whose area (pregap included) holds
    // the frame; -1 before the first track.
    int trackIndexAt(uint32_t frame) const;
    // Exclusive end of a track's area: the next track's pregap or the lead-out.
    uint32_t trackEnd(size_t index) const;
    uint32_t firstFrame() const { return tracks.empty() ? leadOut : tracks.front().start; }
};

// A request that fails `times` times with `error`: any request of the
// command, or only IOCTLs with this control block code.
struct RequestFailure {
    uint8_t command = 0;
    std::optional<uint8_t> controlCode;
    int times = 1;
    uint8_t error = ERROR_GENERAL_FAILURE;
};

enum class EjectFault { None, Fails, DoorStaysClosed };

struct DriveFaults {
    std::vector<RequestFailure> failures;
    bool notReady = false;  // every request answers error 2 (switched off)
    EjectFault eject = EjectFault::None;
    uint8_t ejectError = ERROR_GENERAL_FAILURE;
    bool trayCannotClose = false;
    uint8_t closeTrayError = ERROR_NOT_READY;
    // Disc and track info refused with this error while audio plays.
    std::optional<uint8_t> tocErrorWhilePlaying;
    // The first otherAdrReads Q reads carry ADR otherAdr (2 catalogue
    // number, 3 ISRC) instead of a position.
    int otherAdrReads = 0;
    uint8_t otherAdr = 2;
};

// A drive that is already playing when the program starts.
struct StartPlay {
    uint32_t from = Transport::HSG_OFFSET;  // absolute frame
    std::optional<uint32_t> to;             // exclusive; the lead-out if not given
    bool paused = false;
};

enum class DriveEventAction {
    OpenDoor,       // the eject button: does nothing while the door is locked
    ForceOpenDoor,  // the emergency-eject hole: opens even a locked door
    CloseDoor,
    InsertDisc,
    RemoveDisc,
    PowerOff,  // every request answers error 2 until PowerOn
    PowerOn,
};

struct DriveEvent {
    double at = 0;  // seconds after the drive was made
    DriveEventAction action = DriveEventAction::OpenDoor;
    VirtualDisc disc;  // for InsertDisc
};

struct VirtualDriveConfig {
    // Drive bytes (IOCTL input 5): each character one byte; a count above
    // the text pads it with blanks, a count below it cuts it.
    std::string driveBytes = "TALVERN VIRTUAL CD-ROM DRIVE";
    std::optional<size_t> driveByteCount = 52;
    uint32_t capabilities = DriveStatusBits::TYPICAL;
    bool doorOpen = false;
    bool locked = false;
    bool mediaChanged = false;  // the first media check reports a change
    // After the door closes on a disc (or power comes on) the disc needs
    // this long before it can be read or played.
    double spinUpSeconds = 0;
    std::optional<VirtualDisc> disc;
    std::optional<StartPlay> playing;
    DriveFaults faults;
    std::vector<DriveEvent> events;
};

// A CD-ROM device driver over a play head and a table of contents: it
// answers every request the way a real driver of an audio drive does.
class VirtualDrive : public DeviceDriver {
public:
    explicit VirtualDrive(const Clock& clock, VirtualDriveConfig config = {});

    void serveRequest(DosMemory& memory, uint32_t headerAddress) override;

    // Applies the scripted events whose time has come; every request does
    // this first.
    void applyDueEvents();

    // The user at the drive. openDoorByHand is the eject button, which a
    // locked drive ignores unless `emergency` (the pin hole).
    bool openDoorByHand(bool emergency = false);
    void closeDoorByHand();
    void insertDisc(VirtualDisc disc);
    void removeDisc();
    void setPowered(bool on);

    bool doorOpen() const { return doorOpen_; }
    bool locked() const { return locked_; }
    bool powered() const { return powered_; }
    const std::optional<VirtualDisc>& disc() const { return disc_; }
    bool playing() const { return transport_.playing(); }
    bool paused() const { return transport_.paused(); }
    uint32_t headFrame() const { return transport_.headFrame(); }
    const Transport& transport() const { return transport_; }
    // Input channel and volume of outputs 0 to 3, as last set.
    const std::array<uint8_t, 8>& channelSettings() const { return channels_; }
    size_t requestsServed(uint8_t command) const { return served_[command]; }
    size_t requestsServed() const;
    const VirtualDriveConfig& config() const { return config_; }

private:
    using Failure = std::optional<uint8_t>;  // the error code, or none

    Failure dispatch(DosMemory& memory, uint32_t header, uint8_t command);
    Failure injectedFailure(const DosMemory& memory, uint32_t header, uint8_t command);
    Failure ioctlInput(DosMemory& memory, uint32_t block);
    Failure ioctlOutput(const DosMemory& memory, uint32_t block);
    Failure readAddress(const DosMemory& memory, uint32_t at, uint8_t mode, uint32_t& frame) const;
    Failure play(const DosMemory& memory, uint32_t header);
    Failure seek(const DosMemory& memory, uint32_t header);
    Failure stop();
    Failure resume();
    Failure eject();
    Failure closeTray();
    Failure tableOfContentsCheck() const;
    void writeDeviceStatus(DosMemory& memory, uint32_t block) const;
    void writeQChannel(DosMemory& memory, uint32_t block);
    void writeOtherAdrReport(DosMemory& memory, uint32_t block, uint8_t control);

    bool discReadable() const;
    void openDoor();
    void closeDoor();
    void discArrived();

    const Clock& clock_;
    VirtualDriveConfig config_;
    Transport transport_;
    double origin_;
    size_t nextEvent_ = 0;
    std::vector<DriveEvent> events_;
    std::vector<RequestFailure> failures_;
    int otherAdrReadsLeft_;

    std::optional<VirtualDisc> disc_;
    bool doorOpen_;
    bool locked_;
    bool powered_;
    bool mediaChanged_;
    double readyAt_ = 0;
    uint32_t lastPlayStart_ = 0;
    std::array<uint8_t, 8> channels_{0, 255, 1, 255, 2, 255, 3, 255};
    std::array<size_t, 256> served_{};
};
