#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dos/cd_time.h"
#include "platform/dos/drive_interface.h"
#include "platform/drives/simulated/play_head.h"
#include "platform/drives/simulated/request_faults.h"

namespace talv {

struct VirtualTrack {
    uint32_t start = HSG_OFFSET;                 // absolute frame of index 1
    uint8_t control = protocol::ADR_POSITION;  // CONTROL << 4 | ADR, as in the TOC
    uint32_t pregap = 0;                         // frames of index 0 before start
    bool isData() const { return hasDataBit(control); }
};

// The table of contents of a disc in a virtual drive.
struct VirtualDisc {
    uint8_t firstTrack = 1;
    std::vector<VirtualTrack> tracks;
    uint32_t leadOut = HSG_OFFSET;  // absolute frame
    std::string catalogue;          // the media catalogue number, or none
    std::vector<std::string> isrcs; // by index into tracks; none beyond its end or where empty
    DiscText text{};                // its CD-Text, or none

    int lastTrack() const { return firstTrack + int(tracks.size()) - 1; }
    // Index into tracks of the track whose area (pregap included) holds
    // the frame; -1 before the first track.
    int trackIndexAt(uint32_t frame) const;
    // Exclusive end of a track's area: the next track's pregap or the lead-out.
    uint32_t trackEnd(size_t index) const;
    uint32_t firstFrame() const { return tracks.empty() ? leadOut : tracks.front().start; }
};

enum class EjectFault { None, Fails, DoorStaysClosed };

struct DriveFaults {
    std::vector<RequestFailure> failures;
    bool notReady = false;  // every request answers error 2 (switched off)
    EjectFault eject = EjectFault::None;
    protocol::DriverError ejectError = protocol::DriverError::GeneralFailure;
    bool trayCannotClose = false;
    protocol::DriverError closeTrayError = protocol::DriverError::NotReady;
    // Disc and track info refused with this error while audio plays.
    std::optional<protocol::DriverError> tocErrorWhilePlaying;
    // The first otherAdrReads Q reads carry ADR otherAdr (2 catalogue
    // number, 3 ISRC) instead of a position.
    int otherAdrReads = 0;
    uint8_t otherAdr = protocol::ADR_CATALOGUE;
};

// A drive that is already playing when the program starts.
struct StartPlay {
    uint32_t from = HSG_OFFSET;  // absolute frame
    std::optional<uint32_t> to;  // exclusive; the lead-out if not given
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
    uint32_t capabilities = TYPICAL_CAPABILITIES;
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

// The simulated drive: a play head on the clock over a table of contents,
// with the faults and scripted events of a simulation. It answers in disc
// terms; a DriverFrontEnd makes it a device driver.
class VirtualDrive : public DriveInterface {
public:
    explicit VirtualDrive(const Clock& clock, VirtualDriveConfig config = {});
    VirtualDrive(const VirtualDrive&) = delete;  // the head points into the drive
    VirtualDrive& operator=(const VirtualDrive&) = delete;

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

    // From now on the drive plays through `head` (which must outlive it),
    // taking over where the clock head is: its frame, and a play running or
    // paused. The simulation is otherwise the same; only its frames are
    // heard.
    void playThrough(PlayHead& head);

    bool powered() const { return powered_; }
    const std::optional<VirtualDisc>& disc() const { return disc_; }
    // The clock head: the drive's head unless it plays through another.
    const Transport& transport() const { return clockHead_.transport(); }
    // Input channel and volume of outputs 0 to 3, as last set.
    const std::array<uint8_t, 8>& channelSettings() const { return channels_; }
    size_t requestsServed(uint8_t command) const { return served_[command]; }
    size_t requestsServed() const;
    const VirtualDriveConfig& config() const { return config_; }

    // DriveInterface.
    Refusal admit(const RequestKind& request) override;
    bool reachable() const override { return powered_; }
    Refusal ready() const override;
    uint32_t capabilities() const override { return config_.capabilities; }
    std::string driveBytes() const override;
    bool doorOpen() const override { return doorOpen_; }
    bool locked() const override { return locked_; }
    bool discPresent() const override { return disc_ && powered_; }
    MediaChange mediaChanged() override;
    Refusal setLocked(bool locked) override;
    Refusal eject() override;
    Refusal closeTray() override;
    Refusal reset() override;
    DiscSummary discSummary() const override;
    TocEntry track(int number) const override;
    Refusal play(uint32_t from, uint32_t frames) override;
    Refusal seek(uint32_t frame) override;
    Refusal pause() override;
    Refusal resume() override;
    Refusal stop() override;
    bool playing() const override { return head_->playing(); }
    bool paused() const override { return head_->paused(); }
    uint32_t headFrame() const override { return head_->headFrame(); }
    PlayRange lastPlay() const override { return {lastPlayStart_, head_->playEnd()}; }
    QReport qReport() override;
    ChannelSettings channels() const override;
    void setChannels(const ChannelSettings& settings) override;
    DiscText discText() const override;

private:
    void openDoor();
    void closeDoor();
    void discArrived();

    const Clock& clock_;
    VirtualDriveConfig config_;
    ClockPlayHead clockHead_;
    PlayHead* head_ = &clockHead_;
    double origin_;
    size_t nextEvent_ = 0;
    std::vector<DriveEvent> events_;
    RequestFaults requestFaults_;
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

} // namespace talv
