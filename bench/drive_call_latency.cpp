// How long a call to a real drive's device takes on its way through the
// bounded device (a thread of its own, the caller waiting for it), over a
// device that answers at once: the cost every drive call now pays.
// Prints the median and the 99th percentile of 20000 calls, in µs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/drives/cdio/bounded_cdio_device.h"

using namespace talv;

namespace {

class InstantDevice : public CdioDevice {
public:
    const std::string& path() const override { return path_; }
    CdioResult open() override { return CdioResult::Ok; }
    bool isOpen() const override { return true; }
    TrayState trayState() override { return TrayState::DiscOk; }
    CdioResult readToc(CdioToc&) override { return CdioResult::Ok; }
    std::string catalogue() override { return ""; }
    std::optional<CdioHardware> hardware() override { return std::nullopt; }
    int mediaChanged() override { return 0; }
    CdioResult lockDoor(bool) override { return CdioResult::Ok; }
    std::optional<bool> doorLocked() override { return false; }
    CdioResult eject() override { return CdioResult::Ok; }
    CdioResult closeTray() override { return CdioResult::Ok; }
    CdioResult setSpeed(int) override { return CdioResult::Ok; }
    CdioResult readAudio(int32_t, uint32_t, int16_t*) override { return CdioResult::Ok; }
    CdioResult playAudio(int32_t, int32_t) override { return CdioResult::Ok; }
    CdioResult pauseAudio() override { return CdioResult::Ok; }
    CdioResult resumeAudio() override { return CdioResult::Ok; }
    CdioResult stopAudio() override { return CdioResult::Ok; }
    CdioResult seek(int32_t) override { return CdioResult::Ok; }
    CdioResult readSubchannel(CdioSubchannel&) override { return CdioResult::Ok; }
    CdioResult setAudioPorts(const CdioAudioPorts&) override { return CdioResult::Ok; }

private:
    std::string path_ = "/dev/null";
};

}  // namespace

int main()
{
    InstantDevice device;
    BoundedCdioDevice bounded(device);
    std::vector<double> times;
    for (int i = 0; i < 20000; ++i) {
        auto start = std::chrono::steady_clock::now();
        bounded.trayState();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.1f us, 99th percentile %.1f us, late %lu\n", times[times.size() / 2],
                times[times.size() * 99 / 100], bounded.lateCalls());
}
