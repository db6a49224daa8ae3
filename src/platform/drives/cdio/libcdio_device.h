#pragma once
#include <atomic>
#include <mutex>
#include <set>
#include <vector>
#include <string>

#include "platform/drives/cdio/cdio_device.h"

// libcdio's types, kept out of the headers above the real device.
struct _CdIo;
struct cdrom_drive_s;
struct cdrom_paranoia_s;

namespace talv {

// A drive of the machine through libcdio's Linux driver and the cdrom
// ioctls. Besides libcdio's handle it keeps a descriptor of its own, open
// for as long as the device lives, for the calls libcdio has no wrapper for
// (the tray, the door lock, the eject) and for the door guard. Every call
// on libcdio's handle holds one lock: the player's thread and the
// transport's reader both come here, and libcdio is not thread-safe. The
// tray (on the descriptor) and whether the handle is open are answered
// without it, so a long read keeps neither waiting.
class LibcdioDevice : public CdioDevice {
public:
    // Opens the device node; openError() says whether that worked.
    explicit LibcdioDevice(std::string path);
    ~LibcdioDevice() override;
    LibcdioDevice(const LibcdioDevice&) = delete;
    LibcdioDevice& operator=(const LibcdioDevice&) = delete;

    // The errno of opening the node, 0 when it opened.
    int openError() const { return openErrno_; }

    const std::string& path() const override { return path_; }
    CdioResult open() override;
    bool isOpen() const override;
    TrayState trayState() override;
    CdioResult readToc(CdioToc& toc) override;
    std::string catalogue() override;
    DiscText cdText() override;
    std::optional<CdioHardware> hardware() override;
    int mediaChanged() override;
    CdioResult lockDoor(bool lock) override;
    std::optional<bool> doorLocked() override;
    CdioResult eject() override;
    CdioResult closeTray() override;
    CdioResult setSpeed(int times) override;
    CdioResult readAudio(int32_t lsn, uint32_t count, int16_t* samples) override;
    CdioResult playAudio(int32_t startLsn, int32_t endLsn) override;
    CdioResult pauseAudio() override;
    CdioResult resumeAudio() override;
    CdioResult stopAudio() override;
    CdioResult seek(int32_t lsn) override;
    CdioResult readSubchannel(CdioSubchannel& report) override;
    CdioResult setAudioPorts(const CdioAudioPorts& ports) override;

private:
    CdioResult openLocked();
    void closeLocked();
    bool startParanoia();

    mutable std::mutex mutex_;
    std::string path_;
    int fd_ = -1;
    int openErrno_ = 0;
    _CdIo* cdio_ = nullptr;
    std::atomic<bool> handleOpen_{false};  // cdio_ is set, for asking without the lock
    cdrom_drive_s* cdda_ = nullptr;
    cdrom_paranoia_s* paranoia_ = nullptr;
    bool paranoiaFailed_ = false;  // this handle reads without it
    int32_t nextLsn_ = -1;         // where the reader stands
    std::set<int32_t> skipped_;    // sectors ahead paranoia gave up reading
    std::vector<uint8_t> probe_;   // where the drive is asked before paranoia starts
};

}  // namespace talv
