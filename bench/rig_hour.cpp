// How long the rig takes for one simulated hour of play on the demo disc:
// the player follows the drive the whole time, as in a real run. Prints the
// median of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "rig/rig.h"

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> seconds;
    size_t requests = 0;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        Rig rig;
        rig.platform.redirector().setTracer(nullptr);  // a user runs without a trace
        rig.load(demoSimulation());
        rig.runUntil(3600);
        requests = rig.drive().requestsServed();
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        seconds.push_back(d.count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("simulated hour: median %.3f s wall (min %.3f, max %.3f) over %d runs, %zu requests a run\n",
                seconds[seconds.size() / 2], seconds.front(), seconds.back(), runs, requests);
    return 0;
}
