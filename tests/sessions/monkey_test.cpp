// Random keys against every kind of drive: whatever the keys do, the player
// keeps reading the keyboard and Esc always ends it: at once, or after the
// prompt or page that takes it as its own answer (a prompt inside the queue
// menu takes two). TALV_MONKEY_STEPS sets
// how many random keys are typed in all (CI types a million);
// TALV_MONKEY_SEED replays the one run of that seed that a failure names.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "rig/rig.h"

namespace {

// Virtual seconds a typed key may wait while nothing reads the keyboard.
// The waits that do not read it are the reset wait and the spin-up after a
// close (four seconds each) and the one-second steps of the disc wait and
// the eject; the longest run of them seen is 6.4 s (a close, the disc wait
// and the eject of a disc that could not be read).
constexpr double LONGEST_UNREAD_KEY = 10;
// After the random keys Esc comes every two seconds for this long.
constexpr double ESC_PHASE = 60;
// Escs the player may read up to the one that ends it: one answering a
// prompt, a page or a slide, or ending the walk; a menu's own prompt.
constexpr int MOST_ESCS = 3;
constexpr int KEYS_PER_RUN = 100;
// Runs that fail are named by seed; after this many no new ones start.
constexpr int MOST_FAILURES = 5;

const char* const SIMULATIONS[] = {
    "docs/examples/demo.json",         "docs/examples/troublesome-drive.json", "docs/examples/two-drives.json",
    "docs/examples/switched-off.json", "docs/examples/no-redirector.json",     "docs/examples/old-redirector.json",
    "tests/sessions/chaos.json",
};

struct Outcome {
    bool ran = false;
    bool ended = false;
    int exitStatus = -1;
    double longestUnread = 0;   // the longest a due key waited for a read
    double endedAfterEsc = 0;   // from the first Esc of the Esc phase
    int escsRead = 0;           // of the Esc phase, the ending one included
    size_t polledSleeps = 0;    // runs of keyboard reads with no wait between
};

// Every printable key, Enter, Esc, and the cursor block and F11/F12 as the
// keyboard sends them (a zero and the scan code).
std::vector<KeyCommand> everyKey()
{
    std::vector<KeyCommand> keys;
    for (int c = 32; c < 127; ++c) keys.push_back(KeyCommand(1, char(c)));
    keys.push_back("\r");
    keys.push_back("\x1b");
    for (char scan : {'H', 'P', 'K', 'M', 'G', 'O', 'I', 'Q', 'R', 'S', '\x85', '\x86'})
        keys.push_back(std::string(1, '\0') + scan);
    return keys;
}

// The keys that make short sections in section repeat, ejects and
// accepts, slides and walks: their restarts and play-start waits discard
// what is typed meanwhile, which must never be Esc or Q.
std::vector<KeyCommand> sectionKeys()
{
    std::vector<KeyCommand> keys;
    for (const char* k : {"B", "F", "S", "R", " ", "W", "'", "E", "A", "P", "|", "C", "q"}) keys.push_back(k);
    for (char scan : {'H', 'P', 'K', 'M'}) keys.push_back(std::string(1, '\0') + scan);
    return keys;
}

bool endsTheProgram(const KeyCommand& k) { return k == "\x1b" || k == "Q" || k == "q"; }

Outcome monkeyRun(const SimulationDescription& simulation, uint32_t seed, int keyCount)
{
    static const std::vector<KeyCommand> allKeys = everyKey(), fewKeys = sectionKeys();
    // Every other run types the section keys, quickly.
    const bool sections = seed % 2 == 1;
    const std::vector<KeyCommand>& keys = sections ? fewKeys : allKeys;
    std::mt19937 random(seed);
    Rig rig;
    rig.load(simulation);
    const double start = rig.now();
    std::vector<double> typedAt;
    double t = start + 2;
    for (int i = 0; i < keyCount; ++i) {
        // Mostly a key every second or so, now and then a burst.
        t += random() % 8 == 0 ? double(random() % 100) / 1000.0 : double(random() % (sections ? 900 : 2500)) / 1000.0;
        if (random() % 6 == 0) {
            rig.functionKey(t, sections ? 1 : 1 + int(random() % 12));
        } else {
            const KeyCommand& k = keys[random() % keys.size()];
            // Esc and Q end the run; let them through only now and then.
            if (endsTheProgram(k) && random() % 8) continue;
            rig.key(t, k);
        }
        typedAt.push_back(t);
    }
    const size_t randomKeys = typedAt.size();
    const double escFrom = t + 1;
    for (double at = 0; at < ESC_PHASE; at += 2) {
        rig.key(escFrom + at, "\x1b");
        typedAt.push_back(escFrom + at);
    }
    Outcome outcome;
    const size_t total = typedAt.size();
    size_t consumed = 0;
    double lastRead = start;
    rig.runUntil(
        [&] {
            // Keys are read in the order typed: the first one not read yet
            // is the one that waits.
            size_t now = total - rig.platform.keysLeft();
            if (now != consumed) {
                consumed = now;
                lastRead = rig.now();
            }
            if (consumed < total && typedAt[consumed] <= rig.now())
                outcome.longestUnread =
                    std::max(outcome.longestUnread, rig.now() - std::max(lastRead, typedAt[consumed]));
            return outcome.longestUnread > LONGEST_UNREAD_KEY;
        },
        escFrom + ESC_PHASE + 10 - start);
    outcome.ended = rig.ended();
    outcome.exitStatus = rig.exitStatus();
    outcome.endedAfterEsc = rig.now() - escFrom;
    outcome.escsRead = int(total - rig.platform.keysLeft()) - int(randomKeys);
    outcome.polledSleeps = rig.platform.polledSleeps;
    return outcome;
}

SimulationDescription loadExample(const std::string& path)
{
    std::string error;
    VirtualClock clock;
    auto loaded = loadSimulationFile(std::string(TALV_SOURCE_DIR) + "/" + path, clock, error);
    if (!loaded) ADD_FAILURE() << error;
    return loaded ? loaded->description() : SimulationDescription{};
}

long environmentNumber(const char* name, long otherwise)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atol(value) : otherwise;
}

std::string faultOf(const Outcome& o)
{
    if (o.longestUnread > LONGEST_UNREAD_KEY)
        return "the keyboard went unread for " + std::to_string(o.longestUnread) + " s while a key waited";
    if (!o.ended) return "Esc every 2 s did not end it";
    if (o.escsRead > MOST_ESCS) return "it read " + std::to_string(o.escsRead) + " Escs before one ended it";
    if (o.polledSleeps > 0)
        return "it read the keyboard again and again without waiting, " + std::to_string(o.polledSleeps) +
               " times: it would spin on a terminal";
    if (o.exitStatus != 0) return "it ended with status " + std::to_string(o.exitStatus);
    return {};
}

TEST(RandomKeys, PlayerKeepsReadingAndEscEndsIt)
{
    std::vector<SimulationDescription> loaded;
    for (const char* s : SIMULATIONS) loaded.push_back(loadExample(s));
    const long totalKeys = environmentNumber("TALV_MONKEY_STEPS", 100000);
    const long onlySeed = environmentNumber("TALV_MONKEY_SEED", -1);
    const long runCount = onlySeed >= 0 ? 1 : (totalKeys + KEYS_PER_RUN - 1) / KEYS_PER_RUN;
    // Each run is a player of its own, so the runs share out over threads;
    // a run's outcome depends on its seed alone.
    std::vector<Outcome> outcomes(static_cast<size_t>(runCount));
    std::atomic<long> next{0};
    std::atomic<int> failures{0};
    auto work = [&] {
        for (long i = next++; i < runCount && failures < MOST_FAILURES; i = next++) {
            const long seed = onlySeed >= 0 ? onlySeed : i;
            outcomes[size_t(i)] = monkeyRun(loaded[size_t(seed) % loaded.size()], uint32_t(seed), KEYS_PER_RUN);
            outcomes[size_t(i)].ran = true;
            if (!faultOf(outcomes[size_t(i)]).empty()) ++failures;
        }
    };
    std::vector<std::thread> workers;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work);
    for (std::thread& w : workers) w.join();

    int reported = 0;
    double longestUnread = 0;
    for (long i = 0; i < runCount; ++i) {
        const Outcome& o = outcomes[size_t(i)];
        if (!o.ran) continue;
        longestUnread = std::max(longestUnread, o.longestUnread);
        const std::string fault = faultOf(o);
        if (fault.empty() || reported == MOST_FAILURES) continue;
        ++reported;
        const long seed = onlySeed >= 0 ? onlySeed : i;
        ADD_FAILURE() << SIMULATIONS[size_t(seed) % loaded.size()] << ", TALV_MONKEY_SEED=" << seed << ": " << fault;
    }
    RecordProperty("runs", int(runCount));
    RecordProperty("longestUnreadMilliseconds", int(longestUnread * 1000));
}

} // namespace
