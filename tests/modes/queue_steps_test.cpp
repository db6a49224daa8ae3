// The queue's steps: what a menu key does, what queue mode plays next and
// how the entries change, decisions over the queue's state alone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "modes/queue_steps.h"

using namespace talv;

namespace {

// Builds a state whose length is that of the list, so an empty queue is written {0}: one entry
// holding track 0, not an empty list. The list must fit in queueTracks. The mode keeps its
// default.
QueueState queueOf(const std::vector<int>& tracks)
{
    QueueState q;
    for (size_t i = 0; i < tracks.size(); ++i) q.queueTracks[i] = int16_t(tracks[i]);
    q.queueLength = int16_t(tracks.size());
    return q;
}

// Reads just the first queueLength slots, so whatever an edit leaves beyond the length does not
// affect a comparison.
std::vector<int> entries(const QueueState& q)
{
    return std::vector<int>(q.queueTracks.begin(), q.queueTracks.begin() + q.queueLength);
}

// Case matters: 'T' toggles the mode while 't' does nothing, yet 'm' and 'M' both close the menu.
// The length decides only for 'S', which shuffles at 3 entries and does nothing at 2.
TEST(QueueSteps, MenuKeys)
{
    using A = QueueKeyAction;
    struct Case {
        int16_t code;
        int length;
        A action;
    } cases[] = {
        {13, 3, A::CloseMenu},       {32, 3, A::CloseMenu},      {27, 3, A::CloseMenu},
        {'m', 3, A::CloseMenu},      {'M', 3, A::CloseMenu},     {'<', 3, A::StepBack},
        {',', 3, A::StepBack},       {'>', 3, A::StepForward},   {'.', 3, A::StepForward},
        {'D', 3, A::DeleteEntries},  {'F', 3, A::FillAscending}, {'R', 3, A::FillDescending},
        {'C', 3, A::Clear},          {'T', 3, A::ToggleMode},    {'I', 3, A::InsertEntry},
        // A digit is the first digit of the track to insert; 0 too.
        {'0', 3, A::InsertEntry},    {'7', 3, A::InsertEntry},   {'9', 3, A::InsertEntry},
        // Two entries or fewer are not shuffled.
        {'S', 3, A::Shuffle},        {'S', 2, A::Nothing},       {'S', 1, A::Nothing},
        {'X', 3, A::Nothing},        {'t', 3, A::Nothing},       {0, 3, A::Nothing},
    };
    for (const Case& c : cases) {
        QueueState q;
        // Only the length is set, as the cases differ in nothing else but the key; the tracks keep
        // their defaults.
        q.queueLength = int16_t(c.length);
        // The code is an int16_t, so a failure prints 'm' as 109.
        EXPECT_EQ(queueKeyAction(c.code, q), c.action) << c.code << " with " << c.length << " entries";
    }
}

TEST(QueueSteps, NextPlayTakesTheHeadOrTheWholeDiscFromAnEmptyQueue)
{
    struct Case {
        std::vector<int> queue;
        int highest;
        // In order: first, last, queueModeOff, queueTurns. A head of 4 plays 4 to 4 and turns the
        // queue. With track 0 at the head and a highest track of 0, the range is 1 to 0, its last
        // below its first.
        QueuePlay play;
    } cases[] = {
        {{4, 2, 9}, 12, {4, 4, false, true}},
        {{9}, 12, {9, 9, false, true}},
        // An empty queue plays the disc once and leaves queue mode.
        {{0}, 12, {1, 12, true, false}},
        {{0}, 0, {1, 0, true, false}},
    };
    for (const Case& c : cases) {
        const QueuePlay play = nextQueuePlay(queueOf(c.queue), int16_t(c.highest));
        SCOPED_TRACE(testing::Message() << "head " << c.queue[0] << ", highest " << c.highest);
        EXPECT_EQ(play.first, c.play.first);
        EXPECT_EQ(play.last, c.play.last);
        EXPECT_EQ(play.queueModeOff, c.play.queueModeOff);
        EXPECT_EQ(play.queueTurns, c.play.queueTurns);
    }
}

TEST(QueueSteps, EntriesAfterEachEdit)
{
    // Each helper returns a closure that outlives the call, so it captures its arguments by value;
    // a captured reference would dangle by the time the loop runs the edit.
    auto step = [](int direction) { return [=](QueueState q) { return steppedQueue(q, direction); }; };
    // Inserting 7 into {1, 2} moves the head 1 to the tail and puts 7 in its slot, giving {7, 2,
    // 1}; the 2 does not move.
    auto insert = [](int track) { return [=](QueueState q) { return queueWithEntry(q, int16_t(track)); }; };
    auto remove = [](int track) { return [=](QueueState q) { return queueWithout(q, int16_t(track)); }; };
    auto fill = [](int highest, bool descending) {
        return [=](QueueState q) { return filledQueue(q, int16_t(highest), descending); };
    };
    struct Case {
        const char* name;
        std::vector<int> before;
        // Gives the differently typed closures one type, so that a single table can hold them.
        std::function<QueueState(QueueState)> edit;
        std::vector<int> after;
    } cases[] = {
        {"forward sends the head to the tail", {1, 2, 3}, step(+1), {2, 3, 1}},
        {"back brings the tail to the head", {1, 2, 3}, step(-1), {3, 1, 2}},
        {"a step of one entry keeps it", {5}, step(+1), {5}},
        {"insert plays next, the head to the tail", {1, 2}, insert(7), {7, 2, 1}},
        {"insert into an empty queue takes the empty head", {0}, insert(7), {7}},
        {"delete takes every entry of the track", {3, 1, 3, 2, 3}, remove(3), {1, 2}},
        {"delete of a track not there keeps all", {1, 2}, remove(9), {1, 2}},
        {"delete of every entry leaves one empty", {4, 4}, remove(4), {0}},
        {"fill ascending", {9}, fill(4, false), {1, 2, 3, 4}},
        {"fill descending", {9}, fill(4, true), {4, 3, 2, 1}},
        {"fill without tracks leaves one empty", {9, 8}, fill(0, false), {0}},
        {"shuffle's tracks, last first", {9}, [](QueueState q) { return queueDownFrom(q, 3); }, {3, 2, 1}},
        {"emptied", {5, 6}, [](QueueState q) { return emptiedQueue(q); }, {0}},
    };
    // Comparing vectors checks the length as well as the order, so a wrong queueLength fails here
    // too.
    for (const Case& c : cases) EXPECT_EQ(entries(c.edit(queueOf(c.before))), c.after) << c.name;
}

TEST(QueueSteps, FillsAndInsertsStopAtTheCapacity)
{
    const QueueState full = filledQueue(QueueState{}, 120, false);
    EXPECT_EQ(full.queueLength, QueueState::QUEUE_CAPACITY);
    EXPECT_EQ(full.queueTracks[98], 99);
    // A full queue comes back unchanged: the new track is dropped and the head stays.
    EXPECT_EQ(entries(queueWithEntry(full, 5)), entries(full));
    // One below the capacity still takes one, and is full then.
    const QueueState almost = filledQueue(QueueState{}, 98, false);
    // Tracks 1 to 98 fill slots 0 to 97. The insert moves head 1 to slot 98 and puts 5 in slot 0,
    // although 5 is already queued: duplicates are allowed.
    const QueueState taken = queueWithEntry(almost, 5);
    EXPECT_EQ(taken.queueLength, 99);
    EXPECT_EQ(taken.head(), 5);
    EXPECT_EQ(taken.queueTracks[98], 1);
}

// Even emptying the queue keeps the mode on; nextQueuePlay is what reports, through queueModeOff,
// that an empty queue ends it.
TEST(QueueSteps, EditsLeaveTheModeAsItIs)
{
    QueueState on = queueOf({1, 2, 3});
    on.queueOn = true;
    EXPECT_TRUE(steppedQueue(on, +1).queueOn);
    EXPECT_TRUE(queueWithout(on, 2).queueOn);
    EXPECT_TRUE(filledQueue(on, 5, true).queueOn);
    EXPECT_TRUE(emptiedQueue(on).queueOn);
}

} // namespace
