// What P does in which state: a decision over the state alone.
#include <gtest/gtest.h>

#include "playback/continuation.h"

using namespace talv;

namespace {

TEST(Continuation, TheFirstThatAppliesDecides)
{
    using C = Continuation;
    using R = RepeatMode;
    struct Case {
        ContinuationState state;
        Continuation expected;
    } cases[] = {
        // idle at last, stop at end, paused, repeat, queue, data
        {{false, false, false, R::Normal, false, false}, C::PlayDisc},
        {{false, false, false, R::Normal, false, true}, C::PlayTrackRange},
        {{false, false, false, R::Normal, true, true}, C::NextQueueTrack},
        {{false, false, false, R::TrackRepeat, true, true}, C::RestartRepeat},
        {{false, false, false, R::SectionRepeat, true, false}, C::RestartRepeat},
        {{false, false, true, R::SectionRepeat, true, true}, C::ReleasePause},
        {{true, true, true, R::TrackRepeat, true, true}, C::StopAtEnd},
        // Stop-at-end needs the last track to have been reached, and the
        // last track alone stops nothing.
        {{false, true, false, R::Normal, false, false}, C::PlayDisc},
        {{true, false, false, R::Normal, false, false}, C::PlayDisc},
        {{true, false, true, R::Normal, false, false}, C::ReleasePause},
    };
    for (const Case& c : cases) {
        const ContinuationState& s = c.state;
        EXPECT_EQ(continuation(s), c.expected)
            << s.idleAtLastTrack << s.stopAtEnd << s.paused << int(s.repeatMode) << s.queueOn << s.discHasData;
    }
}

} // namespace
