// The replay key "|" and play-sleep "=".
#include <gtest/gtest.h>

#include "modes/modes_rig.h"
#include "screen/colours.h"

namespace {

const std::string DOTS(4, char(249));

MsfTime msf(uint32_t frames) { return {int16_t(frames / 4500), int16_t(frames / 75 % 60), int16_t(frames % 75)}; }

// "|" plays the marks at once: to the lead-out in normal play, to the
// finish in track or section repeat.
TEST(SectionReplay, PlaysFromTheBeginMarkAtOnce)
{
    struct Case {
        const char* modeKeys;
        uint32_t end;
    } cases[] = {
        {"", framesAt(50, 2) - 1 - 33},
        {"R", framesAt(20, 0)},
        {"RR", framesAt(20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeKeys);
        ModesRun run;
        Rig& rig = run.rig;
        run.type(c.modeKeys);
        rig.player.playPosition.sectionMarks = {msf(framesAt(10, 0, 30)), msf(framesAt(20, 0))};
        rig.player.state.repeat.sectionPassCount = 7;
        const size_t from = rig.playRequests().size();
        run.type("|");
        ASSERT_EQ(rig.playRequests().size(), from + 1);
        EXPECT_EQ(rig.playRequests()[from].startFrame, framesAt(10, 0, 30));
        EXPECT_EQ(rig.playRequests()[from].endFrame(), c.end);
        EXPECT_EQ(rig.player.state.repeat.sectionPassCount, 0);
        EXPECT_TRUE(rig.platform.tones.empty());
    }
}

// With the time panel F10 is the replay key and F9 the section key; without
// it they are the channel and track-skip keys again.
TEST(SectionReplay, SoftKeysOfTheTimePanel)
{
    ModesRun run;
    Rig& rig = run.rig;
    run.type("B");
    const uint32_t begin = PlayPosition::msfToFrames(rig.player.playPosition.sectionMarks.start);
    const size_t from = rig.playRequests().size();
    rig.functionKey(rig.now() + 0.1, 10);
    rig.runFor(1);
    ASSERT_EQ(rig.playRequests().size(), from + 1);
    EXPECT_EQ(rig.playRequests()[from].startFrame, begin);
    rig.functionKey(rig.now() + 0.1, 9);
    rig.runFor(1);
    EXPECT_EQ(rig.player.state.repeat.repeatMode, RepeatMode::SectionRepeat);
    run.type("R");  // back to normal play; the panel goes
    const int channelMode = int(rig.player.state.channels.channelMode);
    rig.functionKey(rig.now() + 0.1, 10);
    rig.runFor(1);
    EXPECT_NE(int(rig.player.state.channels.channelMode), channelMode);
}

TEST(PlaySleep, OnlyInSectionRepeatWithTheTimePanel)
{
    struct Case {
        const char* keys;
        bool available;
    } cases[] = {
        {"=", false}, {"R=", false}, {"S=", false}, {"RR=", true}, {"RR==", false}, {"BS=", true}, {"RR=R", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ModesRun run;
        run.type(c.keys);
        EXPECT_EQ(run.rig.player.sectionReplay.playSleepAvailable, c.available);
        EXPECT_EQ(run.rig.text(2, 58, 77) == "Play Sleep Available", c.available);
    }
}

// Three beeps a second apart, the section played while the sleep line
// shows its length, the keys ignored meanwhile, and play-sleep withdrawn.
TEST(PlaySleep, BeepsPlaysAndSleepsTheSectionsLength)
{
    struct Case {
        uint32_t frames;  // the section's length
        std::string line;
        double sleep;
    } cases[] = {
        {37, " Sleeping: 0 " + DOTS.substr(2) + " Secs ", 2},
        {151, " Sleeping: 2 " + DOTS.substr(2) + " Secs ", 2},
        {90 * 75 + 1, " Sleeping: 90 " + DOTS.substr(3) + " Secs ", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        ModesRun run;
        Rig& rig = run.rig;
        run.type("RR=");
        const uint32_t begin = framesAt(10, 0, 30);
        rig.player.playPosition.sectionMarks = {msf(begin), msf(begin + c.frames)};
        const size_t plays = rig.playRequests().size();
        const double pressed = rig.now() + 0.1;
        rig.type(pressed, "|");
        ASSERT_TRUE(rig.runUntil([&] { return rig.platform.tones.size() == 3; }, 5));
        const auto& times = rig.platform.toneTimes;
        EXPECT_NEAR(times[1] - times[0], 1.0, 0.05);
        EXPECT_NEAR(times[2] - times[1], 1.0, 0.05);
        for (const auto& tone : rig.platform.tones) EXPECT_EQ(tone, (std::pair<int, int>{5000, 1}));
        ASSERT_TRUE(rig.runUntil([&] { return rig.playRequests().size() > plays; }, 3));
        rig.runFor(0.6);
        EXPECT_EQ(rig.playRequests()[plays].startFrame, begin);
        EXPECT_EQ(rig.playRequests()[plays].endFrame(), begin + c.frames);
        // The length over the dots, printed as a number with its blanks.
        EXPECT_EQ(rig.text(12, 55, 75), c.line);
        // A key typed now is not taken as a command: "R" would leave the mode.
        const double sleepStart = rig.now();
        rig.type(sleepStart + 0.2, "R");
        const size_t before = rig.playRequests().size();
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 55, 65) != " Sleeping: "; }, c.sleep + 5));
        EXPECT_LT(rig.now() - sleepStart, 1.0) << "a key ends the sleep";
        EXPECT_EQ(rig.player.state.repeat.repeatMode, RepeatMode::SectionRepeat) << "the key was discarded";
        EXPECT_EQ(rig.playRequests().size(), before);
        rig.runFor(0.5);
        EXPECT_EQ(rig.text(12, 55, 75), std::string(21, ' '));
        EXPECT_FALSE(rig.player.sectionReplay.playSleepAvailable);
        EXPECT_EQ(rig.text(2, 58, 77), std::string(20, ' '));
        EXPECT_EQ(rig.foreground(15, 57), Colours::lightCyanColour);
    }
}

// Left alone, the sleep lasts the section's length, at least two seconds.
TEST(PlaySleep, SleepLength)
{
    struct Case {
        uint32_t frames;
        double sleep;
    } cases[] = {{37, 2}, {151, 2}, {90 * 75 + 1, 90}};
    for (const Case& c : cases) {
        ModesRun run;
        Rig& rig = run.rig;
        run.type("RR=");
        const uint32_t begin = framesAt(10, 0, 30);
        rig.player.playPosition.sectionMarks = {msf(begin), msf(begin + c.frames)};
        rig.type(rig.now() + 0.1, "|");
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 55, 65) == " Sleeping: "; }, 3));
        ASSERT_TRUE(rig.runUntil([&] { return rig.platform.tones.size() == 3; }, 5));
        const double lastBeep = rig.now();
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 55, 65) != " Sleeping: "; }, c.sleep + 5));
        // The play's start wait comes before the sleep.
        EXPECT_NEAR(rig.now() - lastBeep, c.sleep + 0.3, 0.3) << c.frames;
    }
}

TEST(PlaySleep, SecondsRoundToTheNearestTiesToEven)
{
    EXPECT_EQ(SectionReplay::shownSleepSeconds(36), 0);
    EXPECT_EQ(SectionReplay::shownSleepSeconds(38), 1);
    EXPECT_EQ(SectionReplay::shownSleepSeconds(75 + 37), 1);
    EXPECT_EQ(SectionReplay::shownSleepSeconds(150 + 37), 2);
    EXPECT_EQ(SectionReplay::shownSleepSeconds(150 + 38), 3);
}

} // namespace
