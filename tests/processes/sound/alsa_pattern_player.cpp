// The real sound path end to end: plays a pattern through AlsaSink and the
// audio transport, with a pause and a beep, then checks a capture of what the
// sound server played. Also measures the CPU the transport's threads use.
//
//   alsa_pattern_player play DEVICE > report     the scenario, its timings
//   alsa_pattern_player check CAPTURE REPORT     the capture against them
//   alsa_pattern_player soak DEVICE SECONDS [BUFFER_MS PERIOD_MS]
//                                                demo music; CPU and wake-ups
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/alsa_sink.h"
#include "platform/audio/audio_transport.h"
#include "platform/audio/demo_music_source.h"
#include "platform/drives/simulated/simulation.h"

using namespace talv;

namespace {

constexpr uint32_t FIRST_FRAME = 1000;
constexpr uint32_t FRAME_COUNT = 150;  // 2 s
constexpr double PLAY_BEFORE_PAUSE = 1.0;
constexpr double PAUSE_SECONDS = 1.0;
constexpr double TONE_HERTZ = 1000, TONE_MS = 55;

// Left: the frame number, right: the place in the frame; never both zero.
class PatternSource : public SectorSource {
public:
    SourceResult readFrames(uint32_t frame, uint32_t count, int16_t* s) override
    {
        for (uint32_t f = 0; f < count; ++f)
            for (uint32_t i = 0; i < SAMPLES_PER_FRAME; ++i) {
                *s++ = int16_t(frame + f);
                *s++ = int16_t(i);
            }
        return SourceResult::Ok;
    }
};

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

int play(const std::string& device)
{
    AlsaSink sink(AlsaSinkConfig{device});
    AudioStatus s = sink.open();
    if (!s.ok()) {
        std::cerr << s.message << "\n";
        return 2;
    }
    PatternSource source;
    AudioTransport transport(source, sink);
    transport.play(FIRST_FRAME, FRAME_COUNT);
    sleepSeconds(PLAY_BEFORE_PAUSE);
    uint64_t heardAtPause = transport.heardSamples();
    transport.pause();
    sleepSeconds(PAUSE_SECONDS);
    transport.resume();
    while (transport.playing()) sleepSeconds(0.01);
    uint32_t endHead = transport.headFrame();
    sleepSeconds(0.2);
    transport.playTone(TONE_HERTZ, TONE_MS);
    sleepSeconds(0.3);
    std::cout << "buffer " << sink.bufferFrames() << "\nperiod " << sink.periodFrames() << "\ncan_pause "
              << sink.canPause() << "\nheard_at_pause " << heardAtPause << "\nend_head " << endHead << "\n";
    return 0;
}

std::map<std::string, long> readReport(const char* path)
{
    std::map<std::string, long> r;
    std::ifstream in(path);
    std::string key;
    long value;
    while (in >> key >> value) r[key] = value;
    return r;
}

int check(const char* capturePath, const char* reportPath)
{
    auto report = readReport(reportPath);
    std::ifstream in(capturePath, std::ios::binary | std::ios::ate);
    std::vector<int16_t> s(size_t(in.tellg()) / 4 * 2);  // whole stereo frames, little-endian like the machine
    in.seekg(0);
    in.read(reinterpret_cast<char*>(s.data()), std::streamsize(s.size() * 2));
    size_t frames = s.size() / 2;
    auto silent = [&](size_t i) { return s[2 * i] == 0 && s[2 * i + 1] == 0; };
    size_t i = 0;
    while (i < frames && silent(i)) ++i;
    if (i == frames) {
        std::cout << "FAIL: the capture is silent\n";
        return 1;
    }
    // The pattern, bit for bit, with exactly one run of silence inside.
    uint64_t expected = uint64_t(FIRST_FRAME) * SAMPLES_PER_FRAME, end = expected + FRAME_COUNT * SAMPLES_PER_FRAME;
    size_t beforeGap = 0, gap = 0, gaps = 0;
    while (expected < end) {
        if (i >= frames) {
            std::cout << "FAIL: the capture ends at sample " << expected << " of the pattern\n";
            return 1;
        }
        if (silent(i)) {
            size_t run = 0;
            while (i < frames && silent(i)) ++i, ++run;
            ++gaps;
            gap = run;
            beforeGap = size_t(expected - uint64_t(FIRST_FRAME) * SAMPLES_PER_FRAME);
            continue;
        }
        int16_t left = int16_t(expected / SAMPLES_PER_FRAME), right = int16_t(expected % SAMPLES_PER_FRAME);
        if (s[2 * i] != left || s[2 * i + 1] != right) {
            std::cout << "FAIL: pattern sample " << expected << " arrived as (" << s[2 * i] << ", " << s[2 * i + 1]
                      << ") at capture frame " << i << "\n";
            return 1;
        }
        ++i, ++expected;
    }
    if (gaps != 1) {
        std::cout << "FAIL: " << gaps << " silent runs inside the play, not one\n";
        return 1;
    }
    long heardAtPause = report["heard_at_pause"];
    double afterRequestMs = (double(beforeGap) - double(heardAtPause)) * 1000 / AUDIO_RATE;
    double gapSeconds = double(gap) / AUDIO_RATE;
    std::cout << "pattern bit-exact: " << FRAME_COUNT * SAMPLES_PER_FRAME << " frames\n"
              << "pause: " << beforeGap - size_t(heardAtPause) << " frames (" << afterRequestMs
              << " ms) reached the sink after the reported position; gap " << gapSeconds << " s\n";
    bool ok = true;
    // How soon the sound stops is measured in bench/image_playback.sh: a
    // loaded machine lets more through. Here only sound that goes on for
    // long after the pause, or stops before the reported position, fails.
    if (afterRequestMs < -15 || afterRequestMs > 1000) {
        std::cout << "FAIL: the sound did not stop within a second of the pause\n";
        ok = false;
    }
    // The pause lasts as long as it was asked, never less, counted from the
    // sound's end; a loaded machine may resume late.
    if (gapSeconds + std::max(afterRequestMs, 0.0) / 1000 < PAUSE_SECONDS - 0.05) {
        std::cout << "FAIL: the pause gap is shorter than " << PAUSE_SECONDS << " s\n";
        ok = false;
    }
    if (report["end_head"] != long(FIRST_FRAME + FRAME_COUNT - 1)) {
        std::cout << "FAIL: the head ended on " << report["end_head"] << "\n";
        ok = false;
    }
    // The beep after the play: its sounding frames and its zero crossings.
    while (i < frames && silent(i)) ++i;
    size_t first = i, last = i;
    int crossings = 0;
    for (; i < frames; ++i) {
        if (!silent(i)) last = i;
        if (i > first && (s[2 * i - 2] < 0) != (s[2 * i] < 0)) ++crossings;
    }
    size_t beep = first < frames ? last - first + 1 : 0;
    double hertz = beep ? crossings / 2.0 / (double(beep) / AUDIO_RATE) : 0;
    std::cout << "beep: " << beep << " frames, " << hertz << " Hz\n";
    if (beep < 2410 || beep > 2426 || hertz < TONE_HERTZ * 0.97 || hertz > TONE_HERTZ * 1.03) {
        std::cout << "FAIL: the beep is not " << TONE_MS << " ms of " << TONE_HERTZ << " Hz\n";
        ok = false;
    }
    return ok ? 0 : 1;
}

// utime + stime of every thread of this process in clock ticks, and the
// context switches (voluntary and not) of each thread by name.
struct Usage {
    long ticks = 0;
    std::map<std::string, long> switches;
};

Usage usage()
{
    Usage u;
    DIR* d = opendir("/proc/self/task");
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string tid = e->d_name;
        if (tid[0] == '.') continue;
        std::string dir = "/proc/self/task/" + tid + "/";
        std::ifstream stat(dir + "stat");
        std::string line;
        std::getline(stat, line);
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string f;
        for (int n = 3; n <= 15 && fields >> f; ++n)
            if (n == 14 || n == 15) u.ticks += std::stol(f);
        std::string name;
        std::getline(std::ifstream(dir + "comm") >> std::ws, name);
        std::ifstream status(dir + "status");
        while (std::getline(status, line))
            if (line.find("ctxt_switches:") != std::string::npos)
                u.switches[name] += std::stol(line.substr(line.find(':') + 1));
    }
    if (d) closedir(d);
    return u;
}

int soak(const std::string& device, double seconds, char** timings)
{
    AlsaSinkConfig config{device};
    if (timings) {
        config.bufferMilliseconds = unsigned(std::atoi(timings[0]));
        config.periodMilliseconds = unsigned(std::atoi(timings[1]));
    }
    AlsaSink sink(config);
    AudioStatus s = sink.open();
    if (!s.ok()) {
        std::cerr << s.message << "\n";
        return 2;
    }
    VirtualDisc disc = demoDisc();
    std::vector<uint32_t> starts;
    for (const auto& t : disc.tracks) starts.push_back(t.start);
    DemoMusicSource source(starts, disc.leadOut);
    AudioTransport transport(source, sink);
    transport.play(disc.tracks[0].start, disc.leadOut - disc.tracks[0].start);
    sleepSeconds(1);  // past the start, with the ring full
    Usage a = usage();
    auto t0 = std::chrono::steady_clock::now();
    sleepSeconds(seconds);
    Usage b = usage();
    double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double cpu = double(b.ticks - a.ticks) / double(sysconf(_SC_CLK_TCK));
    std::cout << "cpu_percent " << 100 * cpu / real << "\nbuffer " << sink.bufferFrames() << "\nperiod "
              << sink.periodFrames() << "\n";
    for (const auto& [name, n] : b.switches)
        std::cout << "wakeups_per_second_" << name << " " << double(n - a.switches[name]) / real << "\n";
    return transport.playing() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "play" && argc == 3) return play(argv[2]);
    if (mode == "check" && argc == 4) return check(argv[2], argv[3]);
    if (mode == "soak" && (argc == 4 || argc == 6))
        return soak(argv[2], std::atof(argv[3]), argc == 6 ? argv + 4 : nullptr);
    std::cerr << "usage: alsa_pattern_player play DEVICE | check CAPTURE REPORT | soak DEVICE SECONDS [BUFFER_MS "
                 "PERIOD_MS]\n";
    return 2;
}
