// How long the rig takes for one simulated hour of play on the demo disc:
// the player follows the drive the whole time, as in a real run. Prints the
// median of several runs for plain play, for track repeat of tracks 3-5 and
// for a queue of 99 entries, with the resident memory at the half hour and
// at the end of the last run (it must not grow).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "rig/rig.h"

namespace {

enum class Mode { Plain, TrackRepeat, Queue };

long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void setUp(Rig& rig, Mode mode)
{
    if (mode == Mode::Plain) return;
    rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60);
    rig.runFor(1);
    if (mode == Mode::TrackRepeat) {
        rig.player.state.repeat.repeatBeginTrack = 3;
        rig.player.state.repeat.repeatFinishTrack = 5;
        rig.type(rig.now() + 0.1, "R");
    } else {
        QueueState& q = rig.player.state.queue;
        for (int i = 0; i < 99; ++i) q.queueTracks[size_t(i)] = int16_t(i % 12 + 1);
        q.queueLength = 99;
        rig.type(rig.now() + 0.1, "T");
    }
    rig.runFor(1);
    // The play going on ends soon, so that the mode takes over.
    rig.playFromFrame(uint32_t(PlayPosition::msfToFrames(rig.player.playPosition.discRange.end) - 5 * 75));
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const struct {
        Mode mode;
        const char* name;
    } modes[] = {{Mode::Plain, "plain play"}, {Mode::TrackRepeat, "track repeat 3-5"}, {Mode::Queue, "99-entry queue"}};
    for (const auto& m : modes) {
        std::vector<double> seconds;
        size_t requests = 0;
        long halfHour = 0, end = 0;
        for (int i = 0; i < runs; ++i) {
            auto start = std::chrono::steady_clock::now();
            Rig rig;
            rig.platform.redirector().setTracer(nullptr);  // a user runs without a trace
            rig.load(demoSimulation());
            setUp(rig, m.mode);
            rig.runUntil(rig.now() + 1800);
            halfHour = residentKilobytes();
            rig.runUntil(rig.now() + 1800);
            end = residentKilobytes();
            requests = rig.drive().requestsServed();
            std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
            seconds.push_back(d.count());
        }
        std::sort(seconds.begin(), seconds.end());
        std::printf("simulated hour, %s: median %.3f s wall (min %.3f, max %.3f) over %d runs, %zu requests a run, "
                    "resident %ld kB at the half hour, %ld kB at the end\n",
                    m.name, seconds[seconds.size() / 2], seconds.front(), seconds.back(), runs, requests, halfHour,
                    end);
    }
    return 0;
}
