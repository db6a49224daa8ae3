#pragma once
// A real-drive drive for tests: the scripted device with the demo disc's
// table of contents, and the drive playing it into a fake sound device on
// the virtual clock (or by itself, in analog play).
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/audio/fake_sink.h"
#include "platform/drives/cdio/fake_cdio_device.h"
#include "platform/drives/cdio/cd_drive.h"
#include "platform/drives/simulated/simulation.h"

namespace cdio_test {

// The demo disc as the scripted drive holds it.
inline CdioToc demoToc()
{
    VirtualDisc demo = demoDisc();
    CdioToc toc;
    toc.firstTrack = 1;
    toc.lastTrack = int(demo.tracks.size());
    for (size_t i = 0; i < demo.tracks.size(); ++i)
        toc.tracks.push_back({int(i) + 1, hsgSector(demo.tracks[i].start), uint8_t(demo.tracks[i].control >> 4)});
    toc.leadOutLsn = hsgSector(demo.leadOut);
    return toc;
}

struct ScriptedDevice {
    // `script` sets the drive up before the player's drive first asks it.
    ScriptedDevice(const Clock& clock, const std::function<void(FakeCdioDevice&)>& script) : sink(clock)
    {
        sink.open();
        device.clock = &clock;
        device.disc = demoToc();
        if (script) script(device);
    }
    FakeCdioDevice device;
    FakeSink sink;
};

// The device and the sink go first, so the drive's transport stops before
// they go.
class TestCdDrive : public ScriptedDevice, public CdDrive {
public:
    TestCdDrive(VirtualClock& clock, CdDriveConfig config = {}, std::function<void(FakeCdioDevice&)> script = {})
        : ScriptedDevice(clock, script),
          CdDrive(device, clock, config.mode == CdPlayMode::Digital ? &sink : nullptr, config),
          clock_(clock)
    {
    }

    // Lets the clock run in steps short enough that the device never runs
    // dry, the reader and the pump answering after each.
    void run(double seconds)
    {
        AudioTransport* t = transport();
        if (!t) {
            clock_.advance(seconds);
            return;
        }
        t->waitUntilSettled();
        double end = clock_.now() + seconds;
        while (clock_.now() < end - 1e-12) {
            sink.moveClock([&] { clock_.set(std::min(end, clock_.now() + 0.005)); });
            t->waitUntilSettled();
        }
    }

private:
    VirtualClock& clock_;
};

}  // namespace cdio_test
