// Shuffle play: the queue filled with every track in an order drawn from
// the player's one generator, which only some commands move on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "modes/modes_rig.h"

namespace {

std::vector<int> queueOf(Rig& rig)
{
    const QueueState& q = rig.player.state.queue;
    return std::vector<int>(q.queueTracks.begin(), q.queueTracks.begin() + q.queueLength);
}

uint32_t trackStart(int track) { return framesAt(0, 2) + uint32_t(track - 1) * 75 * 300; }

struct Shuffled {
    std::vector<int> order;  // the queue as shuffled, head first
    uint32_t firstPlay = 0;
};

// A fresh player given the keys, then "/".
Shuffled shuffleAfter(const std::string& keys)
{
    ModesRun run;
    Rig& rig = run.rig;
    if (!keys.empty()) run.type(keys);
    const size_t from = rig.playRequests().size();
    run.type("/");
    Shuffled s;
    EXPECT_TRUE(rig.player.state.queue.queueOn);
    if (rig.playRequests().size() > from) s.firstPlay = rig.playRequests()[from].startFrame;
    // The head has been played and has gone to the tail.
    std::vector<int> q = queueOf(rig);
    if (!q.empty()) std::rotate(q.begin(), q.end() - 1, q.end());
    s.order = q;
    return s;
}

TEST(ShufflePlay, SameKeysSameOrderAndEveryTrackOnce)
{
    const Shuffled a = shuffleAfter("");
    const Shuffled b = shuffleAfter("");
    ASSERT_EQ(a.order.size(), 10u);
    EXPECT_EQ(a.order, b.order);
    std::vector<int> sorted = a.order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_NE(a.order, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1})) << "the order was not shuffled";
    // The head plays at once.
    EXPECT_EQ(a.firstPlay, trackStart(a.order[0]));
}

TEST(ShufflePlay, CommandsBeforeItChangeTheOrderSkipsDoNot)
{
    const Shuffled plain = shuffleAfter("");
    struct Case {
        const char* keys;
        bool changes;
    } cases[] = {
        {"G", true},   // a command
        {"j", true},   // a key that matches no command draws too
        {"]", false},  // the skips return before the common end
        {"}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const Shuffled s = shuffleAfter(c.keys);
        EXPECT_EQ(s.order != plain.order, c.changes);
    }
}

TEST(ShufflePlay, SecondSlashOnlyTurnsItOff)
{
    ModesRun run;
    Rig& rig = run.rig;
    run.type("/");
    const std::vector<int> order = queueOf(rig);
    const size_t plays = rig.playRequests().size();
    run.type("/");
    EXPECT_FALSE(rig.player.state.queue.queueOn);
    EXPECT_EQ(queueOf(rig), order);
    EXPECT_EQ(rig.playRequests().size(), plays);
    EXPECT_EQ(rig.text(5, 46, 52), std::string(7, ' '));
}

TEST(ShufflePlay, MenuShufflesWhatTheQueueHolds)
{
    struct Case {
        std::vector<int> queue;
        bool permuted;
    } cases[] = {
        {{4, 8}, false},
        {{7}, false},
        {{2, 4, 6, 8, 10, 1, 3}, true},
    };
    for (const Case& c : cases) {
        ModesRun run;
        Rig& rig = run.rig;
        QueueState& q = rig.player.state.queue;
        for (size_t i = 0; i < c.queue.size(); ++i) q.queueTracks[i] = int16_t(c.queue[i]);
        q.queueLength = int16_t(c.queue.size());
        run.type("MS");
        run.type("\x1b");
        std::vector<int> after = queueOf(rig);
        EXPECT_EQ(after != c.queue, c.permuted);
        std::vector<int> a = after, b = c.queue;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
}

// While paused, "/" fills the queue, but the play it starts releases the
// pause, which turns queue mode off again; play resumes where it was.
TEST(ShufflePlay, WhilePausedResumesInstead)
{
    ModesRun run;
    Rig& rig = run.rig;
    run.seekTo(framesAt(20, 0));
    run.type(" ");
    ASSERT_TRUE(rig.player.state.transport.paused);
    const uint32_t pausedAt = rig.drive().headFrame();
    const size_t from = rig.playRequests().size();
    run.type("/");
    EXPECT_FALSE(rig.player.state.transport.paused);
    EXPECT_FALSE(rig.player.state.queue.queueOn);
    ASSERT_GT(rig.playRequests().size(), from);
    EXPECT_NEAR(double(rig.playRequests()[from].startFrame), double(pausedAt), 75.0);
}

} // namespace
