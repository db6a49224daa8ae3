#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/player.h"
#include "platform/drives/simulated/simulation.h"
#include "rig/requests.h"
#include "rig/virtual_platform.h"

using namespace talv;

// A player on the virtual clock, run on its own thread one stretch at a
// time: the test sets where the run stops (a time, a condition or the end of
// the program), looks at the screen, the request trace and the player's
// fields, and may go on. Only one of the two threads runs at any moment.
class Rig {
public:
    explicit Rig(double startTimeOfDay = 12 * 3600.0);
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    VirtualPlatform platform;
    Player player{platform};
    std::vector<TraceRecord> trace;

    // Drives and environment are set before the first run.
    Simulation& load(SimulationDescription description);
    VirtualDrive& drive(size_t i = 0) { return simulation->drive(i); }
    std::unique_ptr<Simulation> simulation;

    void attachDrive(int letter, DeviceDriver* driver) { platform.redirector().attachDrive(letter, driver); }
    void setTalv(const std::string& value) { platform.setEnvironment("TALV", value); }

    // Keys at virtual times (seconds on the rig's clock).
    void type(double at, const std::string& keys);  // each character one key
    void key(double at, const KeyCommand& key) { platform.type(at, key); }
    void functionKey(double at, int number) { platform.pressFunctionKey(at, number); }

    // Each returns true when it stopped for its own reason, false when the
    // program ended first.
    bool runUntil(double time);
    bool runFor(double seconds) { return runUntil(now() + seconds); }
    // Stops as soon as the condition holds (checked at every keyboard read
    // and idle), or gives up after timeLimit seconds of the run.
    bool runUntil(const std::function<bool()>& condition, double timeLimit = 3600);
    // Runs until the program ends, or gives up after timeLimit seconds.
    bool runToEnd(double timeLimit = 3600);

    bool ended() const { return finished_; }
    int exitStatus() const { return exitStatus_; }
    double now() const { return platform.clock().now(); }

    // Screen inspection: the characters of a row of the visible page (or the
    // given page), columns from..to inclusive, and a cell's attribute.
    std::string text(int row, int from = 1, int to = 80, int page = -1) const;
    uint8_t attribute(int row, int column, int page = -1) const;
    int foreground(int row, int column) const { return attribute(row, column) & 15; }
    int background(int row, int column) const { return (attribute(row, column) >> 4) & 7; }
    bool blinking(int row, int column) const { return attribute(row, column) & 0x80; }
    std::string screenDump() const;

    // Requests in the trace with this command, or IOCTL requests with this
    // control block.
    template <typename Code> std::vector<TraceRecord> requests(Code code) const
    {
        return rig_requests::matching(trace, code);
    }
    // The play requests sent, decoded.
    std::vector<rig_requests::PlayRequest> playRequests() const { return rig_requests::playRequests(trace); }
    // The last Q report the drive gave, if any.
    std::optional<rig_requests::QReport> lastQReport() const { return rig_requests::lastQReport(trace); }
    // The addressing mode the player's requests go out in: that of the last one.
    protocol::AddressingMode addressingMode() const { return rig_requests::lastRequest(trace).addressingMode(); }
    // The error code of the last request that failed, 0 when none did.
    int lastError() const { return rig_requests::lastError(trace); }

    // An indicator of the key panel, lit in its colour or out (black).
    enum class Light { Eject, Stop, Pause };
    bool lit(Light light) const;

    // What the player knows, asked the way the tests ask it.
    bool discReady() const;
    talv::DriveState driveState(int index) const;
    int currentDrive() const;
    // Between runs: plays from an absolute frame to the end of the disc, as a
    // skip would, so a test can start from anywhere on the disc.
    void playFromFrame(uint32_t frame);
    bool loopRunning() const;
    // The player holds the drive stopped: nothing plays until a key says so.
    bool holdsStopped() const;
    // An eject the drive could not finish: the player waits for the disc
    // to be taken out or accepted again.
    bool waitsForDiscRemoval() const;

private:
    // Runs until the condition holds or timeLimit passed; a wait moves the
    // clock by longestStep at most and never past stopAt.
    bool run(const std::function<bool()>& condition, double timeLimit, double longestStep, double stopAt);
    void startIfNeeded();
    void resume();
    void checkpoint();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool started_ = false;
    bool playerRunning_ = false;
    bool finished_ = false;
    bool abort_ = false;
    int exitStatus_ = -1;
    std::function<bool()> stopWhen_;
};
