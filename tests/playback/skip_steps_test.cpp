// The skips' steps are decisions over the track table alone: no player, no
// drive.
#include <gtest/gtest.h>

#include <initializer_list>

#include "playback/skip_steps.h"

using namespace talv;

namespace {

constexpr int16_t AUDIO = 0x01;
constexpr int16_t DATA = 0x41;

struct Track {
    MsfTime start;
    int16_t control;
};

// A table with tracks from 1 on, the lead-out in the row after the last.
std::array<TrackRow, 101> tableOf(std::initializer_list<Track> tracks, MsfTime leadOut)
{
    std::array<TrackRow, 101> table{};
    size_t t = 1;
    for (const Track& track : tracks) {
        table[t].start = track.start;
        table[t].control = track.control;
        ++t;
    }
    table[t].start = leadOut;
    return table;
}

TEST(SkipSteps, TrackStepsWrapAndStepOverData)
{
    // Data tracks 3 and 4 between the audio.
    const auto mixed = tableOf({{{0, 2, 0}, AUDIO}, {{5, 0, 0}, AUDIO}, {{10, 0, 0}, DATA}, {{15, 0, 0}, DATA},
                                {{20, 0, 0}, AUDIO}, {{25, 0, 0}, AUDIO}},
                               {30, 0, 0});
    // Audio 1-4 closed by a data track; a data track before audio 2-4.
    const auto enhanced = tableOf({{{0, 2, 0}, AUDIO}, {{5, 0, 0}, AUDIO}, {{10, 0, 0}, AUDIO}, {{15, 0, 0}, AUDIO},
                                   {{20, 0, 0}, DATA}},
                                  {30, 0, 0});
    const auto dataFirst = tableOf({{{0, 2, 0}, DATA}, {{5, 0, 0}, AUDIO}, {{10, 0, 0}, AUDIO}, {{15, 0, 0}, AUDIO}},
                                   {30, 0, 0});
    struct Case {
        const char* name;
        SkipSpan disc;
        int16_t from;
        int step;
        int16_t expected;
    } cases[] = {
        {"forward", {mixed, 1, 6, true, 1800}, 1, +1, 2},
        {"forward over data", {mixed, 1, 6, true, 1800}, 2, +1, 5},
        {"back over data", {mixed, 1, 6, true, 1800}, 5, -1, 2},
        {"forward after the last", {mixed, 1, 6, true, 1800}, 6, +1, 1},
        {"back before the first", {mixed, 1, 6, true, 1800}, 1, -1, 6},
        {"the closing data track", {enhanced, 1, 4, true, 1800}, 4, +1, 1},
        {"the opening data track", {dataFirst, 2, 4, true, 1800}, 2, -1, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(nextAudioTrack(c.disc, c.from, c.step), c.expected) << c.name;
}

TEST(SkipSteps, TimeStepsWrapAtTheEndsOfTheAudio)
{
    // 45:30 of audio from 0:02.
    const auto audioOnly = tableOf({{{0, 2, 0}, AUDIO}, {{20, 0, 0}, AUDIO}}, {45, 30, 0});
    // The audio ends at 40:00, where a data track closes the disc.
    const auto enhanced = tableOf({{{0, 2, 0}, AUDIO}, {{20, 0, 0}, AUDIO}, {{40, 0, 0}, DATA}}, {45, 30, 0});
    // The audio starts at 5:00, after a data track.
    const auto dataFirst = tableOf({{{0, 2, 0}, DATA}, {{5, 0, 0}, AUDIO}}, {45, 30, 0});
    const SkipSpan plain{audioOnly, 1, 2, false, 2730};
    const SkipSpan closed{enhanced, 1, 2, true, 2730};
    const SkipSpan opened{dataFirst, 2, 2, true, 2730};
    struct Case {
        const char* name;
        SkipSpan disc;
        TargetTime from;
        int step;
        int16_t firstAllowed, backFromEnd;
        TargetTime expected;
    } cases[] = {
        {"a minute on", plain, {10, 0}, 60, 60, 15, {11, 0}},
        {"a minute back to the first allowed", plain, {2, 0}, -60, 60, 15, {1, 0}},
        {"a minute back before it", plain, {1, 0}, -60, 60, 15, {45, 15}},
        {"a minute on past the lead-out", plain, {45, 0}, 60, 60, 15, {0, 2}},
        {"ten seconds back before the first allowed", plain, {0, 15}, -10, 10, 10, {45, 20}},
        {"ten seconds on to the lead-out", plain, {45, 20}, 10, 10, 10, {0, 2}},
        {"ten seconds on to the closing data", closed, {39, 50}, 10, 10, 10, {0, 2}},
        {"ten seconds back before the first allowed, closed", closed, {0, 5}, -10, 10, 10, {39, 50}},
        {"a minute on past the end, data first", opened, {45, 0}, 60, 60, 15, {5, 0}},
    };
    for (const Case& c : cases) {
        const TargetTime t = stepTargetSeconds(c.disc, c.from, c.step, c.firstAllowed, c.backFromEnd);
        EXPECT_EQ(t.minute, c.expected.minute) << c.name;
        EXPECT_EQ(t.second, c.expected.second) << c.name;
    }
}

} // namespace
