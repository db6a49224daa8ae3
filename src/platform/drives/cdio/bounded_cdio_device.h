#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/drives/cdio/cdio_device.h"

namespace talv {

// A CdioDevice whose calls never keep the player waiting long. A drive can
// take seconds to answer (spinning up, retrying a scratch) or never answer
// at all (a hung USB enclosure), and the player's thread must go on
// drawing and reading keys meanwhile. Every call but the digital read runs
// on a thread of its own; the caller waits for it a moment, and a call the
// drive has not answered by then comes back as if the drive were not
// ready, while the drive finishes it in the background. While it does,
// every other call comes back so at once instead of queueing behind it.
// The digital read goes straight through: it comes from the transport's
// reader, which may wait. So does isOpen, which the device answers at once.
// The drive's thread sleeps until a call is handed over, and each call
// wakes it and the caller once.
class BoundedCdioDevice : public CdioDevice {
public:
    static constexpr std::chrono::milliseconds DEFAULT_PATIENCE{250};

    explicit BoundedCdioDevice(CdioDevice& device, std::chrono::milliseconds patience = DEFAULT_PATIENCE);
    // Waits for the call in hand to end: a drive that never answers keeps
    // it here (the program ends without destroying it then).
    ~BoundedCdioDevice() override;
    BoundedCdioDevice(const BoundedCdioDevice&) = delete;
    BoundedCdioDevice& operator=(const BoundedCdioDevice&) = delete;

    // How many calls came back unanswered.
    unsigned long lateCalls() const;

    const std::string& path() const override { return device_.path(); }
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
    // Runs `work` on the drive's thread and returns what it returned, or
    // `late` when the drive is still busy with it (or with an earlier call)
    // after the moment the caller waits.
    template <class T>
    T call(T late, std::function<T(CdioDevice&)> work) const;
    void serve();

    CdioDevice& device_;
    const std::chrono::milliseconds patience_;
    mutable std::mutex mutex_;
    mutable std::condition_variable jobReady_;  // the drive's thread waits here
    mutable std::condition_variable answered_;  // callers wait here
    mutable std::function<void()> job_;  // the call handed over, not yet taken
    mutable bool busy_ = false;          // a call is handed over or running
    mutable unsigned long lateCalls_ = 0;
    mutable TrayState lastTray_ = TrayState::Unknown;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace talv
