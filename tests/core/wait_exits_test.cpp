// Every wait of the player has a way out, and once out Esc ends the
// program: no wait keeps Q and Esc from the user for good.
#include <gtest/gtest.h>

#include <functional>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;

namespace {

struct WaitCase {
    const char* name;
    std::function<SimulationDescription()> simulation;
    const char* enter;                        // keys that start the wait, a second apart
    std::function<bool(Rig&)> waiting;  // the wait shows
    KeyCommand wayOut;
    bool wayOutEnds;                          // the key ends the program itself
    std::function<bool(Rig&)> left;     // the wait is over
};

bool statusLine(const Rig& rig, const char* text)
{
    return rig.text(2).find(text) != std::string::npos;
}

SimulationDescription refusingPlays()
{
    VirtualDriveConfig c = driveWith(demoDisc());
    c.faults.failures.push_back({protocol::code(protocol::Command::PlayAudio), std::nullopt, 1000000,
                                 protocol::DriverError::GeneralFailure});
    return oneDrive(c);
}

TEST(WaitExits, EachWaitEndsOnItsOwnKeyAndEscThenEndsTheProgram)
{
    const auto demo = [] { return demoSimulation(); };
    const auto blank = [](Rig& rig) { return rig.text(2) == std::string(80, ' '); };
    const WaitCase cases[] = {
        {"help page", demo, "H", [](Rig& r) { return r.platform.screen().visiblePage() == 1; }, "\x1b", false,
         [](Rig& r) { return r.platform.screen().visiblePage() == 0; }},
        {"message line", demo, "I", [](Rig& r) { return statusLine(r, "Type:"); }, "\x1b", false, blank},
        {"drive number", demo, "D", [](Rig& r) { return r.text(12, 24, 41) == "   Drive Number:  "; }, "\x1b",
         false, [](Rig& r) { return r.text(12, 24, 41) != "   Drive Number:  "; }},
        {"play options", demo, "O", [](Rig& r) { return r.text(12, 24, 42) == "Stop at End? (Y/N) "; }, "q",
         false, [](Rig& r) { return r.text(12, 24, 42) != "Stop at End? (Y/N) "; }},
        // The disc wait ignores Q by design; Esc ends the program from it.
        {"disc wait", demo, "E", [](Rig& r) { return r.text(18, 9, 20) == "INSERT  DISC"; }, "\x1b", true, {}},
        {"reset wait", demo, "!", [](Rig& r) { return statusLine(r, "Wait Reset End"); }, "", false, blank},
        {"refused play on the error line", refusingPlays, "$P", [](Rig& r) { return statusLine(r, "Error"); },
         "\x1b", false, blank},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.load(c.simulation());
        ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60));
        rig.runFor(3);
        double at = rig.now() + 0.5;
        for (const char* k = c.enter; *k; ++k, at += 1) rig.type(at, std::string(1, *k));
        ASSERT_TRUE(rig.runUntil([&] { return c.waiting(rig); }, 10)) << rig.screenDump();
        if (!c.wayOut.empty()) rig.key(rig.now() + 0.5, c.wayOut);
        if (c.wayOutEnds) {
            EXPECT_TRUE(rig.runToEnd(15));
            continue;
        }
        ASSERT_TRUE(rig.runUntil([&] { return c.left(rig); }, 10)) << rig.screenDump();
        EXPECT_FALSE(rig.ended());
        rig.runFor(1);
        rig.key(rig.now() + 0.5, "\x1b");
        EXPECT_TRUE(rig.runToEnd(15)) << rig.screenDump();
    }
}

// Q and Esc are never discarded: not by a play's start wait, a command's
// flush or a section's restart. Typed once, at any moment of such a wait,
// they end the program.
TEST(WaitExits, QAndEscTypedDuringAFlushingWaitStillEndTheProgram)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> setUp;  // leaves the player in the state, from now
        KeyCommand key;
        double step;  // between the phases tried
    };
    const auto oneSecondSection = [](Rig& rig) {
        PlayPosition& position = rig.player.playPosition;
        rig.player.state.repeat.repeatMode = RepeatMode::SectionRepeat;
        position.sectionMarks = {{5, 0, 0}, {5, 1, 0}};
        position.playRange = position.sectionMarks;
        position.playRangeNow();
    };
    const auto skips = [](Rig& rig) {
        for (int i = 0; i < 6; ++i) rig.type(rig.now() + 0.2 + i * 0.35, ">");
    };
    const Case cases[] = {
        {"one-second section, Esc", oneSecondSection, "\x1b", 0.2},
        {"one-second section, Q", oneSecondSection, "Q", 0.2},
        {"track skips, Esc", skips, "\x1b", 0.2},
    };
    for (const Case& c : cases) {
        // At ten phases of the state.
        for (int phase = 0; phase < 10; ++phase) {
            SCOPED_TRACE(testing::Message() << c.name << ", phase " << phase);
            Rig rig;
            rig.load(demoSimulation());
            ASSERT_TRUE(rig.runUntil([&] { return rig.loopRunning() && rig.discReady() && rig.drive().playing(); }, 60));
            rig.runFor(2);
            c.setUp(rig);
            rig.key(rig.now() + 0.05 + phase * c.step, c.key);
            // The closing screen stands ten seconds.
            EXPECT_TRUE(rig.runToEnd(20)) << rig.screenDump();
            EXPECT_EQ(rig.exitStatus(), 0);
        }
    }
}

} // namespace
