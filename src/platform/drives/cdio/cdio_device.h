#pragma once
// The few things a real CD drive is asked through libcdio and the Linux
// cdrom ioctls, as one small interface: the drive logic above it is tested
// against a scripted stand-in, and the real one does nothing but make the
// calls. Sectors are libcdio's LSN (frame - 150). Every call may come from
// the player's thread or the transport's reader thread: implementations
// serialise them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/disc_text.h"

namespace talv {

enum class CdioResult {
    Ok,
    NoMedium,      // no disc (sense 02/3A, ENOMEDIUM)
    NotReady,      // a disc that is still spinning up
    Unsupported,   // the drive or the driver does not know the call
    Io,            // the drive tried and failed (EIO, a medium error)
    Busy,          // another opener holds the drive (EBUSY)
    NotPermitted,  // no right to do it (EPERM, EACCES)
    NoHandle,      // the handle is gone (an eject destroys it): open() again
};

// What CDROM_DRIVE_STATUS tells.
enum class TrayState { DiscOk, NoDisc, TrayOpen, NotReady, Unknown };

struct CdioTrack {
    int number = 1;
    int32_t lsn = 0;
    uint8_t control = 0;  // the CONTROL nibble: pre-emphasis 1, copy 2, data 4, four channels 8
};

struct CdioToc {
    int firstTrack = 1;
    int lastTrack = 0;
    std::vector<CdioTrack> tracks;
    int32_t leadOutLsn = 0;
    friend bool operator==(const CdioToc&, const CdioToc&) = default;
};

inline bool operator==(const CdioTrack& a, const CdioTrack& b)
{
    return a.number == b.number && a.lsn == b.lsn && a.control == b.control;
}

// INQUIRY's identification, blanks trimmed.
struct CdioHardware {
    std::string vendor;    // 8 characters at most
    std::string model;     // 16
    std::string revision;  // 4
};

// The audio status of a sub-channel report (the MMC values).
namespace subchannel_status {
constexpr uint8_t INVALID = 0x00;
constexpr uint8_t PLAYING = 0x11;
constexpr uint8_t PAUSED = 0x12;
constexpr uint8_t COMPLETED = 0x13;
constexpr uint8_t ERROR = 0x14;
constexpr uint8_t NO_STATUS = 0x15;
}  // namespace subchannel_status

// Minute, second, frame: BCD, as libcdio's msf_t holds them.
struct BcdMsf {
    uint8_t m = 0, s = 0, f = 0;
};

// The Q sub-channel as libcdio's Linux driver gives it: the track and the
// index binary, the times BCD; no ADR (the kernel never fills it).
struct CdioSubchannel {
    uint8_t audioStatus = subchannel_status::INVALID;
    uint8_t control = 0;  // CONTROL nibble
    uint8_t track = 0;
    uint8_t index = 0;
    BcdMsf absolute;
    BcdMsf relative;
};

// One audio output port of mode page 0x0E: which input channels it plays
// (bit n = channel n, 0 = muted) and its volume.
struct CdioAudioPort {
    uint8_t selection = 0;
    uint8_t volume = 0;
};
using CdioAudioPorts = std::array<CdioAudioPort, 4>;

class CdioDevice {
public:
    virtual ~CdioDevice() = default;

    virtual const std::string& path() const = 0;
    // Opens the handle, or opens it afresh: libcdio never reads the table of
    // contents again on a handle it has read it with.
    virtual CdioResult open() = 0;
    // Answered at once, whatever else the drive is doing.
    virtual bool isOpen() const = 0;

    virtual TrayState trayState() = 0;
    virtual CdioResult readToc(CdioToc& toc) = 0;
    virtual std::string catalogue() = 0;  // 13 digits, or empty
    // The disc's CD-Text, its first language block; empty when it has none
    // (or the device cannot read it).
    virtual DiscText cdText() { return {}; }
    virtual std::optional<CdioHardware> hardware() = 0;
    // 1 changed, 0 not, below 0 cannot tell.
    virtual int mediaChanged() = 0;
    virtual CdioResult lockDoor(bool lock) = 0;
    // Whether the drive says its door is locked (mode page 2A), if it says.
    virtual std::optional<bool> doorLocked() = 0;
    // Success leaves no handle behind.
    virtual CdioResult eject() = 0;
    virtual CdioResult closeTray() = 0;
    // In multiples of 176.4 kB/s; many drives take no notice.
    virtual CdioResult setSpeed(int times) = 0;

    // Digital: `count` sectors from `lsn` as 16-bit stereo, left first, in
    // the machine's byte order.
    virtual CdioResult readAudio(int32_t lsn, uint32_t count, int16_t* samples) = 0;

    // Analog: the drive plays through its own output. `endLsn` is exclusive.
    virtual CdioResult playAudio(int32_t startLsn, int32_t endLsn) = 0;
    virtual CdioResult pauseAudio() = 0;
    virtual CdioResult resumeAudio() = 0;
    virtual CdioResult stopAudio() = 0;
    virtual CdioResult seek(int32_t lsn) = 0;
    virtual CdioResult readSubchannel(CdioSubchannel& report) = 0;
    // Routing and volume of the analog outputs.
    virtual CdioResult setAudioPorts(const CdioAudioPorts& ports) = 0;
};

}  // namespace talv
