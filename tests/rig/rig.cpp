/*
 * Runs the player on its own thread in stretches, handing control to and fro with the test's
 * thread. A run sets a stop condition and time limits, wakes the player and sleeps; at its
 * checkpoints the player asks the condition, and once it holds or time is up, parks there and
 * wakes the test. One mutex and one condition variable carry this hand-over.
 */
#include "rig/rig.h"

#include <sstream>

#include "screen/colours.h"

namespace {
// Thrown into the player's thread to end a run the test abandons.
struct RigAbort {};
} // namespace

Rig::Rig(double startTimeOfDay) : platform(startTimeOfDay)
{
    platform.redirector().setTracer([this](const TraceRecord& r) { trace.push_back(r); });
    platform.checkpoint = [this] { checkpoint(); };
}

Simulation& Rig::load(SimulationDescription description)
{
    simulation = std::make_unique<Simulation>(std::move(description), platform.clock());
    simulation->attach(platform.machine());
    return *simulation;
}

Rig::~Rig()
{
    // A parked player would not return by itself, so its checkpoint is made to throw, which
    // unwinds player.run() before the join.
    if (started_ && !finished_) {
        {
            std::lock_guard lock(mutex_);
            abort_ = true;
        }
        // resume() locks the mutex itself, so the lock above must be released first.
        resume();
    }
    if (thread_.joinable()) thread_.join();
}

void Rig::type(double at, const std::string& keys)
{
    // The characters share one time and the script keeps equal times in typing order, so "12"
    // arrives as 1, then 2.
    for (char c : keys) platform.type(at, KeyCommand(1, c));
}

void Rig::checkpoint()
{
    // Runs on the player's thread.
    std::unique_lock lock(mutex_);
    if (abort_) throw RigAbort{};
    // The condition runs here with the mutex held while the test's thread waits, so it may read
    // the player's fields but must not start another run.
    if (!stopWhen_ || !stopWhen_()) return;
    playerRunning_ = false;
    wake_.notify_all();
    wake_.wait(lock, [this] { return playerRunning_ || abort_; });
    if (abort_) throw RigAbort{};
}

void Rig::startIfNeeded()
{
    if (started_) return;
    started_ = true;
    playerRunning_ = true;
    thread_ = std::thread([this] {
        int status = -1;
        try {
            status = player.run();
        } catch (const RigAbort&) {
        }
        // Reached after a normal end and after an abort; an abort leaves the status at -1.
        std::lock_guard lock(mutex_);
        exitStatus_ = status;
        finished_ = true;
        playerRunning_ = false;
        wake_.notify_all();
    });
}

void Rig::resume()
{
    std::unique_lock lock(mutex_);
    if (!started_) {
        // The new thread may stop or end before the lock is taken again; the wait below tests the
        // flags first, so that wake-up is not lost.
        lock.unlock();
        startIfNeeded();
        lock.lock();
    } else if (!finished_) {
        playerRunning_ = true;
        wake_.notify_all();
    }
    wake_.wait(lock, [this] { return !playerRunning_ || finished_; });
}

bool Rig::runUntil(const std::function<bool()>& condition, double timeLimit)
{
    // The condition may watch a drive, which moves on while the player
    // sleeps: it is asked at least this often.
    constexpr double CONDITION_STEP = 0.020;
    return run(condition, timeLimit, CONDITION_STEP, now() + timeLimit);
}

bool Rig::run(const std::function<bool()>& condition, double timeLimit, double longestStep, double stopAt)
{
    if (finished_) return false;
    bool met = false;
    double limit = now() + timeLimit;
    platform.stopAt = stopAt;
    platform.longestStep = longestStep;
    {
        std::lock_guard lock(mutex_);
        // The condition is asked before the limit, so one that first holds right at the limit
        // still counts as met.
        stopWhen_ = [&, limit] {
            if (condition()) {
                met = true;
                return true;
            }
            return platform.clock().now() >= limit;
        };
    }
    resume();
    std::lock_guard lock(mutex_);
    // The closure refers to locals of this call and must not outlive it.
    stopWhen_ = nullptr;
    platform.stopAt = Platform::FOREVER;
    platform.longestStep = Platform::FOREVER;
    return met;
}

bool Rig::runUntil(double time)
{
    // The extra second lets the time itself end the run, not the limit: from 100 to 110 the limit
    // is 111, while stopAt cuts waits at 110.
    run([this, time] { return platform.clock().now() >= time; }, time - now() + 1, Platform::FOREVER, time);
    return !finished_;
}

bool Rig::runToEnd(double timeLimit)
{
    run([] { return false; }, timeLimit, Platform::FOREVER, now() + timeLimit);
    return finished_;
}

std::string Rig::text(int row, int from, int to, int page) const
{
    std::string s;
    const TextScreen& screen = const_cast<VirtualPlatform&>(platform).screen();
    int p = page < 0 ? screen.visiblePage() : page;
    for (int c = from; c <= to; ++c) s += char(screen.cell(p, row, c).character);
    return s;
}

uint8_t Rig::attribute(int row, int column, int page) const
{
    const TextScreen& screen = const_cast<VirtualPlatform&>(platform).screen();
    int p = page < 0 ? screen.visiblePage() : page;
    return screen.cell(p, row, column).attribute;
}

std::string Rig::screenDump() const
{
    std::ostringstream out;
    for (int r = 1; r <= 25; ++r) out << (r < 10 ? " " : "") << r << "|" << text(r) << "|\n";
    return out.str();
}

bool Rig::discReady() const { return player.state.loading.discReady; }
talv::DriveState Rig::driveState(int index) const { return player.mscdex.driveStates[size_t(index)]; }
int Rig::currentDrive() const { return player.mscdex.currentDrive; }
bool Rig::loopRunning() const { return player.mainLoop.running; }
bool Rig::holdsStopped() const { return player.state.transport.stopped; }
bool Rig::waitsForDiscRemoval() const { return player.state.loading.ejectPending; }

bool Rig::lit(Light light) const
{
    // Where each symbol stands on its cap, and its colour when lit.
    struct Place {
        int row, column, colour;
    };
    Place p{};
    switch (light) {
    case Light::Eject: p = {INDICATOR_ROW, 6, Colours::alertColour}; break;
    case Light::Stop: p = {INDICATOR_ROW, 12, Colours::alertColour}; break;
    case Light::Pause: p = {TRAY_TOP_ROW + 1, 40, Colours::litColour}; break;
    }
    return foreground(p.row, p.column) == p.colour;
}

// Calls the player from the test's thread, so the player's own thread must be parked.
void Rig::playFromFrame(uint32_t frame)
{
    PlayPosition& position = player.playPosition;
    const MsfParts t = msfParts(frame);
    position.playRange.start = {int16_t(t.minute), int16_t(t.second), int16_t(t.frame)};
    position.playRange.end = position.discRange.end;
    position.playRangeNow();
}
