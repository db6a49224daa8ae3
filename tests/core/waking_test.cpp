// The player sleeps until something is due: while a disc plays it wakes
// about once a second, at the moment the clock it shows reaches a new
// second; a prompt or a page that waits for a key does not wake at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::IoctlInput;

namespace {

struct Window {
    size_t waits = 0;
    size_t requests = 0;
    double seconds = 0;
};

// What the player did over `seconds` of the rig's clock.
Window measure(Rig& rig, double seconds)
{
    const size_t waits = rig.platform.waits, requests = rig.trace.size();
    rig.runFor(seconds);
    return {rig.platform.waits - waits, rig.trace.size() - requests, seconds};
}

struct ShownReport {
    double at;           // time of day of the request
    int32_t shownFrames;  // of the time the clock shows
};

// How late the clock showed each new second: the drive plays 75 frames a
// second from a fixed offset, which the reports bound from below (each
// names the frame the head is in); a second is due when its first frame is.
double latestNewSecond(const std::vector<ShownReport>& reports)
{
    double offset = -std::numeric_limits<double>::infinity();
    for (const ShownReport& r : reports) offset = std::max(offset, r.shownFrames - 75.0 * r.at);
    double latest = 0;
    for (size_t i = 1; i < reports.size(); ++i) {
        const int before = reports[i - 1].shownFrames / 75, now = reports[i].shownFrames / 75;
        if (now == before) continue;
        EXPECT_EQ(now, before + 1) << "a second went unshown";
        const double due = (now * 75.0 - offset) / 75.0;
        latest = std::max(latest, reports[i].at - due);
    }
    return latest;
}

TEST(Waking, WhilePlayingEachNewSecondShowsAtOnceWithAboutOneWakeUpASecond)
{
    struct Case {
        const char* keys;  // G steps through the time modes
        bool discTime;
    } cases[] = {{"", false}, {"G", false}, {"GG", true}, {"GGG", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Rig rig;
        rig.load(demoSimulation());
        ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.drive().playing(); }, 60));
        rig.type(rig.now() + 1, c.keys);
        rig.runFor(5);
        const size_t from = rig.trace.size();
        // Inside the first track, which lasts four minutes.
        Window w = measure(rig, 60);
        EXPECT_LE(double(w.waits) / w.seconds, 1.1);
        EXPECT_LE(double(w.requests) / w.seconds, 1.1);

        std::vector<ShownReport> reports;
        for (size_t i = from; i < rig.trace.size(); ++i) {
            if (!rig_requests::RequestView{rig.trace[i]}.is(IoctlInput::QChannel)) continue;
            rig_requests::QReport q = rig_requests::decodeQReport(rig.trace[i]);
            const int32_t frames = c.discTime ? int32_t(q.discFrameNumber()) - 150
                                              : q.trackMinute * 4500 + q.trackSecond * 75 + q.trackFrame;
            reports.push_back({rig.trace[i].timeOfDay, frames});
        }
        ASSERT_GE(reports.size(), 55u);
        EXPECT_LE(latestNewSecond(reports), 0.020);
    }
}

TEST(Waking, APageThatWaitsForAKeyDoesNotWake)
{
    Rig rig;
    rig.load(demoSimulation());
    ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.drive().playing(); }, 60));
    rig.type(rig.now() + 1, "H");
    rig.runFor(2);
    // The page stands for 20 s unless a key ends it.
    Window w = measure(rig, 15);
    EXPECT_EQ(w.requests, 0u);
    EXPECT_LE(w.waits, 1u);
}

TEST(Waking, AnOpenDoorIsAskedAboutOnceASecondAndItsClosingSeenWithinIt)
{
    VirtualDriveConfig open = driveWith(demoDisc());
    open.doorOpen = true;
    Rig rig;
    rig.load(oneDrive(open));
    rig.runFor(30);
    ASSERT_TRUE(rig.lit(Rig::Light::Eject));
    Window w = measure(rig, 60);
    EXPECT_LE(double(w.waits) / w.seconds, 2.0);
    EXPECT_GE(double(w.requests) / w.seconds, 0.5);
    EXPECT_LE(double(w.requests) / w.seconds, 2.0);
    // Closing it is seen at the next question, whenever it comes: the wait
    // asks once a round, and a round shows the insert picture for 1.4 s.
    for (double phase = 0.1; phase < 2.5; phase += 0.2) {
        SCOPED_TRACE(phase);
        Rig later;
        later.load(oneDrive(open));
        later.runFor(30 + phase);
        later.drive().closeTray();
        const double closed = later.now();
        ASSERT_TRUE(later.runUntil([&] { return !later.lit(Rig::Light::Eject); }, 10));
        EXPECT_LE(later.now() - closed, 1.4 + 0.05);
    }
}

} // namespace
