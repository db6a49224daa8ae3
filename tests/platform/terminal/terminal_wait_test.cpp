// The terminal platform's waits sleep on the player's other descriptors as
// well: one that becomes ready is served once and ends a wait for a key
// early, while a sleep goes on to its deadline; without any the waits are
// what they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/terminal/terminal_platform.h"

using namespace talv;

namespace {

// A pipe as a source: served by reading what was written into it.
class PipeSource : public WakeSource {
public:
    PipeSource()
    {
        if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
    }
    ~PipeSource() override
    {
        close(fds_[0]);
        close(fds_[1]);
    }
    void poke() { (void)!write(fds_[1], "x", 1); }

    int descriptor() const override { return fds_[0]; }
    short events() const override { return POLLIN; }
    int timeoutMilliseconds() const override { return timeout; }
    void serve() override
    {
        ++served;
        char buffer[16];
        while (read(fds_[0], buffer, sizeof buffer) > 0) {
        }
        timeout = -1;
    }
    void aboutToSleep(bool) override { looksBeforeServed.push_back(served); }

    int served = 0;
    // At each look before a sleep, how often it had been served.
    std::vector<int> looksBeforeServed;
    int timeout = -1;

private:
    int fds_[2];
};

// Long enough that a wait which misses its source is seen to run out.
constexpr double LONG_WAIT = 30;

TEST(TerminalWait, AReadySourceIsServedOnceAndEndsTheWaitForAKey)
{
    struct Case {
        const char* name;
        bool pokeFirst;    // written before the wait, else while it sleeps
        bool timeoutOnly;  // nothing written: its timeout of 0 is due
    };
    const Case cases[] = {
        {"ready before", true, false}, {"ready while asleep", false, false}, {"due at once", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalPlatform platform;
        PipeSource source;
        platform.addWakeSource(source);
        if (c.timeoutOnly) source.timeout = 0;
        if (c.pokeFirst) source.poke();
        std::thread later;
        if (!c.pokeFirst && !c.timeoutOnly)
            later = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                source.poke();
            });
        const double deadline = platform.clock().now() + LONG_WAIT;
        platform.waitForKey(deadline);
        EXPECT_LT(platform.clock().now(), deadline);
        if (later.joinable()) later.join();
        EXPECT_EQ(source.served, 1);
        // It was told of the sleep before it was served, not only after.
        ASSERT_FALSE(source.looksBeforeServed.empty());
        EXPECT_EQ(source.looksBeforeServed.front(), 0);
    }
}

TEST(TerminalWait, ASleepServesItsSourcesAndSleepsToItsDeadline)
{
    TerminalPlatform platform;
    PipeSource source;
    platform.addWakeSource(source);
    source.poke();
    const double deadline = platform.clock().now() + 0.1;
    platform.sleepUntil(deadline);
    EXPECT_GE(platform.clock().now(), deadline);
    EXPECT_EQ(source.served, 1);
}

TEST(TerminalWait, WithoutSourcesOrWithARemovedOneTheWaitRunsToItsDeadline)
{
    for (bool added : {false, true}) {
        SCOPED_TRACE(added ? "removed" : "none");
        TerminalPlatform platform;
        PipeSource source;
        if (added) {
            platform.addWakeSource(source);
            platform.removeWakeSource(source);
        }
        source.poke();
        const double deadline = platform.clock().now() + 0.1;
        platform.waitForKey(deadline);
        EXPECT_GE(platform.clock().now(), deadline);
        EXPECT_EQ(source.served, 0);
    }
}

}  // namespace
