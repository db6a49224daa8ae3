// The play queue: its menu, queue mode and what the continuation plays.
#include <gtest/gtest.h>

#include <vector>

#include "modes/modes_rig.h"
#include "screen/colours.h"

namespace {

std::vector<int> queueOf(Rig& rig)
{
    const QueueState& q = rig.player.state.queue;
    return std::vector<int>(q.queueTracks.begin(), q.queueTracks.begin() + q.queueLength);
}

void setQueue(Rig& rig, const std::vector<int>& tracks, const std::vector<int>& stale = {})
{
    QueueState& q = rig.player.state.queue;
    size_t i = 0;
    for (int t : tracks) q.queueTracks[i++] = int16_t(t);
    for (int t : stale) q.queueTracks[i++] = int16_t(t);
    q.queueLength = int16_t(tracks.size());
}

// Frames of a track's start on the ten-track disc.
uint32_t trackStart(int track) { return framesAt(0, 2) + uint32_t(track - 1) * 75 * 300; }
// Where a play of the track ends: the next track's start, or shortly
// before the lead-out.
uint32_t trackEnd(int track) { return track < 10 ? trackStart(track + 1) : framesAt(50, 2) - 1 - 33; }

// Lets the current play end soon, so that the continuation runs.
void endPlaySoon(ModesRun& run) { run.seekTo(framesAt(49, 58)); }

TEST(QueueMenu, EachKey)
{
    struct Case {
        const char* name;
        std::vector<int> queue, stale;
        const char* keys;  // typed after M; Esc closes the menu
        std::vector<int> expected;
    } cases[] = {
        {"insert with a digit", {7, 9, 3}, {}, "5", {5, 9, 3, 7}},
        {"insert with I", {7, 9, 3}, {}, "I4", {4, 9, 3, 7}},
        {"insert two digits", {7, 9, 3}, {}, "I10", {10, 9, 3, 7}},
        {"insert into the empty queue", {0}, {}, "I4", {4}},
        {"insert nothing", {7, 9}, {}, "I\r", {7, 9}},
        {"delete every 4", {3, 4, 2, 4}, {4, 4}, "D4", {3, 2}},
        {"delete the last entries", {5, 5}, {}, "D5", {0}},
        {"delete from one entry does nothing", {6}, {}, "D", {6}},
        {"clear", {1, 2, 3}, {}, "C", {0}},
        {"fill ascending", {7}, {}, "F", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"fill descending", {7, 8}, {}, "r", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"step forward", {1, 2, 3}, {}, ">", {2, 3, 1}},
        {"step forward with .", {1, 2, 3}, {}, "..", {3, 1, 2}},
        {"step back", {1, 2, 3}, {}, "<", {3, 1, 2}},
        {"step back with ,", {1, 2, 3}, {}, ",,", {2, 3, 1}},
        {"other keys ignored", {1, 2, 3}, {}, "QZ!", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModesRun run;
        Rig& rig = run.rig;
        setQueue(rig, c.queue, c.stale);
        run.type("M");
        EXPECT_EQ(rig.text(11, 11, 69), "ToggleQue  Fill  Clear  Shuffle  Insert  Delete < > StepQue");
        EXPECT_EQ(rig.text(5, 49, 51), "Que");
        run.type(std::string(c.keys), 2);
        EXPECT_EQ(queueOf(rig), c.expected);
        // The head stands beside the label while the menu is open.
        EXPECT_EQ(rig.text(5, 46, 47), (c.expected[0] < 10 ? " " : "") + std::to_string(c.expected[0]));
        run.type("\x1b");
        EXPECT_EQ(rig.text(11, 11, 75), std::string(65, ' '));
        EXPECT_FALSE(rig.ended());
        // Queue mode is off, so the label went with the menu.
        EXPECT_EQ(rig.text(5, 46, 51), std::string(6, ' '));
    }
}

TEST(QueueMenu, KeysTypedWithAStepAreDiscarded)
{
    // Like every other menu key, a step discards what was typed with it:
    // a burst of > and C steps the queue and does not clear it.
    struct Case {
        const char* name;
        const char* burst;
        std::vector<int> expected;
    } cases[] = {
        {"forward", ">C", {2, 3, 1}},
        {"forward with .", ".C", {2, 3, 1}},
        {"back", "<C", {3, 1, 2}},
        {"back with ,", ",C", {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModesRun run;
        Rig& rig = run.rig;
        setQueue(rig, {1, 2, 3});
        run.type("M", 0.5);
        // Both keys are waiting when the menu reads the first.
        rig.type(rig.now() + 0.1, c.burst);
        rig.runFor(1);
        EXPECT_EQ(queueOf(rig), c.expected);
        run.type("\x1b");
        EXPECT_FALSE(rig.ended());
    }
}

TEST(QueueMenu, ClosingWithQueueModeOffBlanksTheLabelOnBlack)
{
    ModesRun run;
    Rig& rig = run.rig;
    setQueue(rig, {4, 5});
    run.type("M");
    EXPECT_EQ(rig.text(5, 46, 51), " 4 Que");
    EXPECT_EQ(rig.background(5, 49), Colours::paperAttribute);
    run.type("\x1b");
    EXPECT_EQ(rig.text(5, 46, 51), std::string(6, ' '));
    for (int column = 46; column <= 51; ++column) {
        EXPECT_EQ(rig.background(5, column), Colours::backColour) << "column " << column;
        EXPECT_EQ(rig.foreground(5, column), rig.player.state.colours.digitColour) << "column " << column;
    }
    // With queue mode on the label stays.
    run.type("T");
    run.type("M");
    run.type("\x1b");
    EXPECT_EQ(rig.text(5, 46, 51), " 4 Que");
}

TEST(QueueMenu, InsertPromptAndFullQueue)
{
    ModesRun run;
    Rig& rig = run.rig;
    setQueue(rig, {2});
    run.type("MI", 0.2);
    EXPECT_EQ(rig.text(12, 24, 39), "Insert Track No:");
    // The entry shows a second; keys typed meanwhile are discarded.
    run.type("3", 1.5);
    run.type("\x1b");
    EXPECT_EQ(queueOf(rig), (std::vector<int>{3, 2}));
    ASSERT_FALSE(rig.ended());
    // A queue of 99 takes no more, and asks for nothing.
    std::vector<int> full;
    for (int i = 0; i < 99; ++i) full.push_back(i % 10 + 1);
    setQueue(rig, full);
    run.type("MI", 0.2);
    EXPECT_EQ(rig.text(12, 24, 39), std::string(16, ' '));
    run.type("4\x1b");
    EXPECT_EQ(queueOf(rig), full);
    ASSERT_FALSE(rig.ended());
    // Deleting asks with its own prompt.
    run.type("MD", 0.2);
    EXPECT_EQ(rig.text(12, 24, 39), "Delete Track No:");
    run.type("1\r", 2);
    run.type("\x1b");
    EXPECT_EQ(rig.player.state.queue.queueLength, 89);
}

TEST(QueueMode, TAndTheLabel)
{
    ModesRun run;
    Rig& rig = run.rig;
    setQueue(rig, {3, 7, 9});
    run.type("R");  // track repeat gives way to the queue
    run.type("T");
    EXPECT_TRUE(rig.player.state.queue.queueOn);
    EXPECT_EQ(rig.player.state.repeat.repeatMode, RepeatMode::Normal);
    EXPECT_EQ(rig.player.state.panel.repeatPanel, RepeatPanel::None);
    EXPECT_EQ(rig.text(5, 46, 51), " 3 Que");
    EXPECT_EQ(run.markerColour(), Colours::alertColour);
    run.type("T");
    EXPECT_FALSE(rig.player.state.queue.queueOn);
    EXPECT_EQ(rig.text(5, 46, 52), std::string(7, ' '));
    EXPECT_EQ(run.markerColour(), Colours::greenColour);
}

// Queue [3, 7, 9]: track 3 plays alone and the queue turns to [7, 9, 3].
TEST(QueueMode, PlaysTheHeadAndTurns)
{
    ModesRun run;
    Rig& rig = run.rig;
    setQueue(rig, {3, 7, 9});
    run.type("T");
    endPlaySoon(run);
    const size_t from = rig.playRequests().size();
    rig.runFor(8);
    ASSERT_GT(rig.playRequests().size(), from);
    EXPECT_EQ(rig.playRequests()[from].startFrame, trackStart(3));
    EXPECT_EQ(rig.playRequests()[from].endFrame(), trackEnd(3));
    EXPECT_EQ(queueOf(rig), (std::vector<int>{7, 9, 3}));
    EXPECT_EQ(rig.text(5, 46, 47), " 7");
    // Then 7, 9, 3 and 7 again, one track each.
    rig.runFor(4 * 300 + 20);
    auto plays = rig.playRequests();
    ASSERT_GE(plays.size(), from + 5);
    const int order[] = {3, 7, 9, 3, 7};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(plays[from + size_t(i)].startFrame, trackStart(order[i])) << i;
        EXPECT_EQ(plays[from + size_t(i)].endFrame(), trackEnd(order[i])) << i;
    }
}

// A head the drive cannot be asked to play (track 3 here is one frame
// long) is beeped past: the queue steps on to the next entry it can play,
// and a queue of nothing else stands idle after one round.
TEST(QueueMode, StepsPastAHeadThatIsRefused)
{
    struct Case {
        const char* name;
        std::vector<int> queue;
        int plays;  // the track played next, 0 for none
        size_t beeps;
        std::vector<int> after;
    } cases[] = {
        {"the next entry plays", {3, 2}, 2, 1, {3, 2}},
        {"two refused, then the next", {3, 3, 4}, 4, 2, {3, 3, 4}},
        {"nothing playable", {3, 3}, 0, 2, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModesRun run(makeDisc({{0, 2, 0}, {5, 2, 0}, {10, 2, 0}, {10, 2, 1}, {15, 2, 0}}, {20, 2, 0}));
        Rig& rig = run.rig;
        setQueue(rig, c.queue);
        run.type("T");
        run.seekTo(framesAt(19, 58));
        const size_t from = rig.playRequests().size();
        const size_t beepsBefore = rig.platform.beeps.size();
        rig.runFor(10);
        EXPECT_EQ(rig.platform.beeps.size() - beepsBefore, c.beeps);
        if (c.plays == 0) {
            EXPECT_EQ(rig.playRequests().size(), from);
            EXPECT_FALSE(rig.drive().playing());
            // Held, not tried again on every pass.
            rig.runFor(60);
            EXPECT_EQ(rig.platform.beeps.size() - beepsBefore, c.beeps);
        } else {
            ASSERT_EQ(rig.playRequests().size(), from + 1);
            EXPECT_EQ(rig.playRequests()[from].startFrame, framesAt(c.plays == 2 ? 5 : 10, 2, c.plays == 2 ? 0 : 1));
            EXPECT_TRUE(rig.drive().playing());
        }
        EXPECT_EQ(queueOf(rig), c.after);
        EXPECT_TRUE(rig.player.state.queue.queueOn);
        rig.type(rig.now() + 0.5, "\x1b");
        EXPECT_TRUE(rig.runToEnd(30));
    }
}

// The empty queue plays tracks 1 to the highest once; then the queue is off.
TEST(QueueMode, EmptyQueuePlaysTheDiscOnce)
{
    ModesRun run;
    Rig& rig = run.rig;
    run.type("T");
    endPlaySoon(run);
    const size_t from = rig.playRequests().size();
    rig.runFor(8);
    ASSERT_GT(rig.playRequests().size(), from);
    EXPECT_EQ(rig.playRequests()[from].startFrame, trackStart(1));
    EXPECT_FALSE(rig.player.state.queue.queueOn);
    EXPECT_EQ(rig.text(5, 46, 52), std::string(7, ' '));
}

// A transport key leaves queue mode; the menu opened while paused resumes
// play and queue mode stays off; the menu holds the continuation.
TEST(QueueMode, TransportKeysAndTheMenuWhilePaused)
{
    {
        ModesRun run;
        setQueue(run.rig, {3, 7});
        run.type("T'");
        EXPECT_FALSE(run.rig.player.state.queue.queueOn);
        EXPECT_EQ(run.rig.text(5, 46, 52), std::string(7, ' '));
    }
    {
        ModesRun run;
        Rig& rig = run.rig;
        setQueue(rig, {3, 7});
        run.type(" ");
        ASSERT_TRUE(rig.player.state.transport.paused);
        run.type("M");
        EXPECT_FALSE(rig.player.state.transport.paused);
        EXPECT_TRUE(rig.drive().playing());
        run.type("T\x1b");
        EXPECT_TRUE(rig.player.state.queue.queueOn);
    }
    {
        ModesRun run;
        Rig& rig = run.rig;
        setQueue(rig, {3, 7});
        run.type("T");
        endPlaySoon(run);
        run.type("M");
        const size_t plays = rig.playRequests().size();
        rig.runFor(20);
        EXPECT_EQ(rig.playRequests().size(), plays) << "nothing starts while the menu is open";
        run.type("\r", 3);
        ASSERT_GT(rig.playRequests().size(), plays);
        EXPECT_EQ(rig.playRequests()[plays].startFrame, trackStart(3));
    }
}

// A full queue of 99 entries over an hour: each head in turn, one track each.
TEST(QueueMode, NinetyNineEntriesForAnHour)
{
    ModesRun run;
    Rig& rig = run.rig;
    std::vector<int> full;
    for (int i = 0; i < 99; ++i) full.push_back((i * 7) % 10 + 1);
    setQueue(rig, full);
    run.type("T");
    endPlaySoon(run);
    const size_t from = rig.playRequests().size();
    rig.runFor(3600);
    auto plays = rig.playRequests();
    ASSERT_GE(plays.size(), from + 11);
    for (size_t i = from; i < plays.size(); ++i) {
        const int track = full[(i - from) % 99];
        EXPECT_EQ(plays[i].startFrame, trackStart(track)) << i - from;
        EXPECT_EQ(plays[i].endFrame(), trackEnd(track)) << i - from;
    }
    EXPECT_EQ(rig.player.state.queue.queueLength, 99);
}

} // namespace
