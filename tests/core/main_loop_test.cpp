#include <gtest/gtest.h>

#include <cstring>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::code;
using protocol::Command;
using protocol::IoctlInput;
using protocol::IoctlOutput;

namespace {

bool playing(Rig& rig) { return rig.loopRunning() && rig.drive().playing(); }

TEST(MainLoop, AudioDiscIsReadLockedAndPlayedWholeAndAgain)
{
    Rig rig;
    rig.load(demoSimulation());
    ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
    EXPECT_TRUE(rig.drive().locked());
    EXPECT_TRUE(rig.discReady());
    auto plays = rig.playRequests();
    ASSERT_EQ(plays.size(), 1u);
    const VirtualDisc disc = demoDisc();
    EXPECT_EQ(plays[0].startFrame, talv::msfFrames(0, 2, 0));
    // The end stays 34 frames short of the lead-out.
    EXPECT_EQ(plays[0].sectors, disc.leadOut - 34 - talv::msfFrames(0, 2, 0) - 1);
    // The lock came before the table of contents was read.
    size_t lockAt = 0, infoAt = 0;
    for (size_t i = 0; i < rig.trace.size(); ++i) {
        const TraceRecord& r = rig.trace[i];
        rig_requests::RequestView v{r};
        if (!lockAt && v.is(IoctlOutput::LockDoor) && v.blockByte1() == protocol::LOCK) lockAt = i;
        if (!infoAt && v.is(IoctlInput::AudioDiskInfo)) infoAt = i;
    }
    EXPECT_LT(lockAt, infoAt);
    // The whole disc plays out, then plays again by itself.
    double discSeconds = (disc.leadOut - talv::msfFrames(0, 2, 0)) / 75.0;
    ASSERT_TRUE(rig.runUntil([&] { return rig.drive().requestsServed(code(Command::PlayAudio)) == 2; }, discSeconds + 60));
    EXPECT_GT(rig.now(), discSeconds);
    EXPECT_EQ(rig.playRequests()[1].startFrame, talv::msfFrames(0, 2, 0));
}

TEST(MainLoop, HsgModeSendsSectorNumbers)
{
    Rig rig;
    rig.load(demoSimulation());
    rig.runUntil([&] { return playing(rig); }, 60);
    rig.type(rig.now() + 0.5, "*");  // Red Book to HSG
    rig.runFor(6);
    EXPECT_EQ(rig.addressingMode(), protocol::AddressingMode::Hsg);
    rig.type(rig.now() + 0.5, "p");
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(Command::PlayAudio).size() == 2; }, 10));
    const TraceRecord record = rig.requests(Command::PlayAudio)[1];
    const rig_requests::RequestView play{record};
    EXPECT_EQ(play.addressingMode(), protocol::AddressingMode::Hsg);
    // The disc's first sector is sector 0.
    EXPECT_EQ(play.headerBytes(protocol::header::PLAY_START, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(rig_requests::decodePlay(record).sectors, demoDisc().leadOut - 34 - 150 - 1);
}

TEST(MainLoop, DiscWithADataTrackIsNotContinuedByItself)
{
    VirtualDisc mixed = makeDisc({{0, 2, 0, 0x41}, {0, 40, 0}, {1, 10, 0}}, {1, 40, 0});
    Rig rig;
    rig.load(oneDrive(driveWith(mixed)));
    rig.runUntil([&] { return rig.loopRunning(); }, 60);
    rig.runFor(30);
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 0u);
    // The disc line of the drive picture says audio and data.
    EXPECT_EQ(rig.foreground(18, 5), Colours::alertColour);
    // P plays the audio tracks; at their end nothing starts again.
    rig.type(rig.now() + 0.5, "P");
    ASSERT_TRUE(rig.runUntil([&] { return rig.requests(Command::PlayAudio).size() == 1; }, 5));
    EXPECT_EQ(rig.playRequests()[0].startFrame, talv::msfFrames(0, 40, 0));
    rig.runFor(120);
    EXPECT_FALSE(rig.drive().playing());
    EXPECT_EQ(rig.requests(Command::PlayAudio).size(), 1u);
}

TEST(MainLoop, QuitLeavesTheDoorLocked)
{
    Rig quit;
    quit.load(demoSimulation());
    quit.runUntil([&] { return playing(quit); }, 60);
    size_t before = quit.trace.size();
    quit.type(quit.now() + 0.5, "Q");
    ASSERT_TRUE(quit.runToEnd(5));
    EXPECT_TRUE(quit.drive().locked());
    for (size_t i = before; i < quit.trace.size(); ++i)
        EXPECT_FALSE(rig_requests::RequestView{quit.trace[i]}.is(Command::IoctlOutput));
    EXPECT_EQ(quit.text(1), std::string(80, ' '));
    EXPECT_EQ(quit.attribute(1, 1), 0x07);
}

TEST(MainLoop, QuitKeyCountsInLowerCase)
{
    Rig lower;
    lower.load(demoSimulation());
    lower.runUntil([&] { return playing(lower); }, 60);
    lower.type(lower.now() + 0.5, "q");
    EXPECT_TRUE(lower.runToEnd(3));
}

TEST(MainLoop, EscUnlocksTheDoorAndEnds)
{
    Rig esc;
    esc.load(demoSimulation());
    esc.runUntil([&] { return playing(esc); }, 60);
    esc.key(esc.now() + 0.5, "\x1b");
    ASSERT_TRUE(esc.runUntil([&] { return esc.text(21, 6, 13) == "Enjoy..."; }, 5));
    EXPECT_FALSE(esc.drive().locked());
    EXPECT_TRUE(esc.runToEnd(15));
}

TEST(MainLoop, TypedPHidesTheLegendButTheAutomaticPlayDoesNot)
{
    Rig rig;
    rig.load(demoSimulation());
    rig.runUntil([&] { return playing(rig); }, 60);
    EXPECT_EQ(rig.text(12, 6, 7), "F1");
    rig.runFor(5);
    EXPECT_EQ(rig.text(12, 6, 7), "F1");
    rig.type(rig.now() + 0.5, "p");
    rig.runFor(2);
    EXPECT_EQ(rig.text(12, 6, 77), std::string(72, ' '));
}

TEST(MainLoop, OnlyCommandsThatReachTheCommonEndDrawARandomNumber)
{
    // Two identical runs differ only in the keys typed; the generator's next
    // number tells how many draws each made.
    auto nextDraw = [](const char* keys) {
        Rig rig;
        rig.load(demoSimulation());
        rig.runUntil([&] { return playing(rig); }, 60);
        double at = rig.now() + 0.5;
        for (const char* k = keys; *k; ++k, at += 1) rig.type(at, std::string(1, *k));
        rig.runFor(double(std::strlen(keys)) + 3);
        return rig.platform.random();
    };
    double none = nextDraw("");
    EXPECT_EQ(nextDraw(" "), none);   // the space bar returns before the common end
    EXPECT_EQ(nextDraw("0"), nextDraw("Y"));
    EXPECT_NE(nextDraw("0"), none);
}

} // namespace

namespace {

// A key whose handler is not built yet must still be consumed: left pending,
// the loop would hand it over again on every pass and never read Q. The
// cursor keys go to the slide-cue, which reads keys itself until down or an
// ordinary key: there the first Q only ends the slide, the second ends the
// program.
TEST(MainLoop, KeysOfHandlersNotYetBuiltAreConsumed)
{
    struct Case {
        const char* name;
        KeyCommand key;
        bool slideWaits;
    };
    const Case cases[] = {
        {"up", std::string("\0H", 2), true},      {"down", std::string("\0P", 2), false},
        {"left", std::string("\0K", 2), true},    {"right", std::string("\0M", 2), true},
        {"home", std::string("\0G", 2), true},    {"end", std::string("\0O", 2), true},
        {"page up", std::string("\0I", 2), true}, {"page down", std::string("\0Q", 2), true},
        {"insert", std::string("\0R", 2), true},  {"delete", std::string("\0S", 2), true},
        {"bar", "|", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.load(demoSimulation());
        ASSERT_TRUE(rig.runUntil([&] { return playing(rig); }, 60));
        rig.key(rig.now() + 0.5, c.key);
        rig.type(rig.now() + 1.5, "Q");
        if (c.slideWaits) {
            EXPECT_TRUE(rig.runFor(5));
            rig.type(rig.now() + 0.5, "Q");
        }
        EXPECT_TRUE(rig.runToEnd(10));
    }
}

} // namespace
