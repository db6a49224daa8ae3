#pragma once
#include <memory>
#include <vector>

#include "core/player.h"
#include "platform/drives/simulated/simulation.h"
#include "rig/requests.h"
#include "rig/virtual_platform.h"

using namespace talv;

// A player whose operations a test calls one by one on its own thread, with
// a simulated drive behind the redirector and every request recorded. For
// whole runs of the program use Rig instead.
struct DirectPlayer {
    explicit DirectPlayer(SimulationDescription description = demoSimulation())
    {
        simulation = std::make_unique<Simulation>(std::move(description), platform.clock());
        simulation->attach(platform.machine());
        platform.redirector().setTracer([this](const TraceRecord& r) { trace.push_back(r); });
        player.mscdex.clearRequestArea();
        // Drive index 0 is the first simulated letter, as the start-up finds it.
        if (simulation->driveCount() > 0) {
            player.mscdex.driveCount = int16_t(simulation->driveCount());
            for (size_t i = 0; i < simulation->driveCount() && i < 11; ++i)
                player.mscdex.driveLetters[i] = int16_t(simulation->driveLetter(i));
        }
    }

    VirtualDrive& drive(size_t i = 0) { return simulation->drive(i); }
    // Puts a test's own driver at D: and makes it drive index 0.
    void useDriver(DeviceDriver& driver)
    {
        platform.redirector().attachDrive(3, &driver);
        player.mscdex.driveLetters[0] = 3;
    }
    const TraceRecord& last() const { return trace.back(); }
    // Requests with this command, or IOCTL requests with this control block.
    template <typename Code> std::vector<TraceRecord> requests(Code code) const
    {
        return rig_requests::matching(trace, code);
    }
    template <typename Code> size_t requestCount(Code code) const { return rig_requests::matching(trace, code).size(); }
    std::vector<rig_requests::PlayRequest> playRequests() const { return rig_requests::playRequests(trace); }
    // The last Q report the drive gave, if any.
    std::optional<rig_requests::QReport> lastQReport() const { return rig_requests::lastQReport(trace); }
    // The status high byte of the last request as the player keeps it.
    int lastStatus() const { return rig_requests::lastRequest(trace).keptStatus(); }
    // The error code of the last request that failed, 0 when none did.
    int lastError() const { return rig_requests::lastError(trace); }
    // Sends a device-status request and tells the addressing mode it went
    // out in: the mode every request of the player now carries.
    protocol::AddressingMode modeOfNextRequest()
    {
        player.ioctlQueries.readDeviceStatus();
        return rig_requests::lastRequest(trace).addressingMode();
    }

    VirtualPlatform platform;
    Player player{platform};
    std::unique_ptr<Simulation> simulation;
    std::vector<TraceRecord> trace;
};
