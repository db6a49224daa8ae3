// What the demo's music costs to make: the time to render one minute of
// track 3, the median of several runs, and its share of a core while that
// minute plays. Budget: well under 1 % of a core (0.6 s per minute) in an
// optimised build.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/audio/demo_music_source.h"
#include "platform/drives/simulated/simulation.h"

using namespace talv;

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    VirtualDisc disc = demoDisc();
    std::vector<uint32_t> starts;
    for (const auto& t : disc.tracks) starts.push_back(t.start);
    DemoMusicSource source(starts, disc.leadOut);
    constexpr uint32_t MINUTE = 75 * 60;
    std::vector<int16_t> samples(size_t(MINUTE) * SAMPLES_PER_FRAME * 2);
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        if (source.readFrames(disc.tracks[2].start, MINUTE, samples.data()) != SourceResult::Ok) {
            std::fputs("the demo music could not be read\n", stderr);
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(seconds.begin(), seconds.end());
    double median = seconds[seconds.size() / 2];
    std::printf("a minute of demo music: median %.3f s (min %.3f, max %.3f, %d runs), %.2f %% of a core\n", median,
                seconds.front(), seconds.back(), runs, median / 60 * 100);
    return 0;
}
