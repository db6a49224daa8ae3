#pragma once
// A scripted stand-in for the libcdio calls of a real drive: a disc of
// pattern sectors (frame k of sector s holds left = s, right = k), a tray,
// a door lock that behaves as the kernel's, and any call made to fail.
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/drives/cdio/cdio_device.h"

namespace cdio_test {

using namespace talv;

class FakeCdioDevice : public CdioDevice {
public:
    // What the drive holds and says.
    std::string devicePath = "/dev/sr9";
    TrayState trayNow = TrayState::DiscOk;
    CdioToc disc;
    std::string mcn;
    DiscText text;  // its CD-Text
    std::optional<CdioHardware> inquiry = CdioHardware{"HL-DT-ST", "DVDRAM GH24NSD1", "LG00"};
    int mediaFlag = 0;  // the kernel's media-changed answer, cleared once read
    CdioSubchannel subchannel;
    bool lockedInKernel = false;  // as the kernel keeps it
    CdioAudioPorts ports{};
    int32_t badSector = -1;  // reads of it fail with Io

    // Every call but the reads, in order; the counts of some.
    std::vector<std::string> calls;
    int opens = 0;
    int subchannelReads = 0;
    int sectorsRead = 0;
    int cdTextReads = 0;

    // The answer of the next calls of `name` (by call name), until cleared.
    void failWith(const std::string& name, CdioResult r)
    {
        std::lock_guard lock(mutex_);
        failures_[name] = r;
    }
    void heal(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        failures_.erase(name);
    }
    std::vector<std::string> takeCalls()
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    // Where the reads' times come from, when set.
    const Clock* clock = nullptr;
    // The sectors each read so far asked for, and when.
    struct Read {
        double time;
        uint32_t sectors;
    };
    std::vector<Read> reads() const
    {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    bool handle() const { return open_; }

    const std::string& path() const override { return devicePath; }
    CdioResult open() override
    {
        std::lock_guard lock(mutex_);
        ++opens;
        if (CdioResult r = scripted("open"); r != CdioResult::Ok) return r;
        open_ = true;
        return CdioResult::Ok;
    }
    bool isOpen() const override { return open_; }
    TrayState trayState() override
    {
        std::lock_guard lock(mutex_);
        return trayNow;
    }
    CdioResult readToc(CdioToc& toc) override
    {
        std::lock_guard lock(mutex_);
        if (CdioResult r = call("toc"); r != CdioResult::Ok) return r;
        if (trayNow != TrayState::DiscOk) return CdioResult::NoMedium;
        toc = disc;
        return CdioResult::Ok;
    }
    std::string catalogue() override { return mcn; }
    DiscText cdText() override
    {
        std::lock_guard lock(mutex_);
        ++cdTextReads;
        return trayNow == TrayState::DiscOk ? text : DiscText{};
    }
    std::optional<CdioHardware> hardware() override { return open_ ? inquiry : std::nullopt; }
    int mediaChanged() override
    {
        std::lock_guard lock(mutex_);
        int flag = mediaFlag;
        mediaFlag = 0;
        return open_ ? flag : -1;
    }
    CdioResult lockDoor(bool lock) override
    {
        std::lock_guard guard(mutex_);
        if (CdioResult r = call(lock ? "lock" : "unlock"); r != CdioResult::Ok) return r;
        lockedInKernel = lock;
        return CdioResult::Ok;
    }
    std::optional<bool> doorLocked() override { return open_ ? std::optional<bool>(lockedInKernel) : std::nullopt; }
    CdioResult eject() override
    {
        std::lock_guard lock(mutex_);
        if (CdioResult r = call("eject"); r != CdioResult::Ok) return r;
        // As the kernel: a locked door stays shut.
        if (lockedInKernel) return CdioResult::Busy;
        trayNow = TrayState::TrayOpen;
        open_ = false;  // libcdio destroys the handle
        return CdioResult::Ok;
    }
    CdioResult closeTray() override
    {
        std::lock_guard lock(mutex_);
        if (CdioResult r = scripted("close"); r != CdioResult::Ok) return r;
        calls.push_back("close");
        trayNow = TrayState::NotReady;  // spinning up
        return CdioResult::Ok;
    }
    CdioResult setSpeed(int times) override
    {
        std::lock_guard lock(mutex_);
        return call("speed " + std::to_string(times), "speed");
    }
    CdioResult readAudio(int32_t lsn, uint32_t count, int16_t* samples) override
    {
        std::lock_guard lock(mutex_);
        if (!open_) return CdioResult::NoHandle;
        if (CdioResult r = scripted("read"); r != CdioResult::Ok) return r;
        reads_.push_back({clock ? clock->now() : 0.0, count});
        for (uint32_t i = 0; i < count; ++i) {
            int32_t s = lsn + int32_t(i);
            if (s == badSector) return CdioResult::Io;
            ++sectorsRead;
            for (int k = 0; k < 588; ++k) {
                samples[(size_t(i) * 588 + size_t(k)) * 2] = int16_t(s);
                samples[(size_t(i) * 588 + size_t(k)) * 2 + 1] = int16_t(k);
            }
        }
        return CdioResult::Ok;
    }
    CdioResult playAudio(int32_t startLsn, int32_t endLsn) override
    {
        std::lock_guard lock(mutex_);
        return call("play " + std::to_string(startLsn) + " " + std::to_string(endLsn), "play");
    }
    CdioResult pauseAudio() override
    {
        std::lock_guard lock(mutex_);
        return call("pause");
    }
    CdioResult resumeAudio() override
    {
        std::lock_guard lock(mutex_);
        return call("resume");
    }
    CdioResult stopAudio() override
    {
        std::lock_guard lock(mutex_);
        return call("stop");
    }
    CdioResult seek(int32_t lsn) override
    {
        std::lock_guard lock(mutex_);
        return call("seek " + std::to_string(lsn), "seek");
    }
    CdioResult readSubchannel(CdioSubchannel& report) override
    {
        std::lock_guard lock(mutex_);
        if (!open_) return CdioResult::NoHandle;
        ++subchannelReads;
        if (CdioResult r = scripted("subchannel"); r != CdioResult::Ok) return r;
        report = subchannel;
        return CdioResult::Ok;
    }
    CdioResult setAudioPorts(const CdioAudioPorts& p) override
    {
        std::lock_guard lock(mutex_);
        if (CdioResult r = call("ports"); r != CdioResult::Ok) return r;
        ports = p;
        return CdioResult::Ok;
    }

private:
    CdioResult scripted(const std::string& name) const
    {
        auto it = failures_.find(name);
        return it == failures_.end() ? CdioResult::Ok : it->second;
    }
    // Records the call; a call without a handle fails as libcdio's would.
    CdioResult call(const std::string& text, const std::string& name = "")
    {
        calls.push_back(text);
        if (!open_) return CdioResult::NoHandle;
        return scripted(name.empty() ? text : name);
    }

    mutable std::mutex mutex_;
    std::map<std::string, CdioResult> failures_;
    std::vector<Read> reads_;
    std::atomic<bool> open_{false};
};

}  // namespace cdio_test
