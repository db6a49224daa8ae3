// The R and S keys' steps through the repeat states: decisions over the
// state alone.
#include <gtest/gtest.h>

#include "modes/repeat_steps.h"

using namespace talv;

namespace {

using M = RepeatMode;
using B = SectionBar;
using P = RepeatPanel;

TEST(RepeatSteps, RepeatKeyCyclesNormalTrackSection)
{
    using A = RepeatKeyAction;
    struct Case {
        M mode;
        B bar;
        P panel;
        bool barCleared;
        A action;
    } cases[] = {
        {M::Normal, B::None, P::None, false, A::StartTrackRepeat},
        {M::Normal, B::None, P::TrackPanel, false, A::StartTrackRepeat},
        {M::TrackRepeat, B::None, P::TrackPanel, false, A::StartSectionRepeat},
        {M::SectionRepeat, B::None, P::TimePanel, false, A::BackToNormal},
        // The time panel in normal play only goes away.
        {M::Normal, B::None, P::TimePanel, false, A::RemovePanel},
        // A bar clears first; section repeat ends with it, so R from section
        // repeat with a bar starts track repeat, or takes the time panel away.
        {M::SectionRepeat, B::Drawn, P::None, true, A::StartTrackRepeat},
        {M::SectionRepeat, B::TakenAway, P::TimePanel, true, A::RemovePanel},
        {M::TrackRepeat, B::Drawn, P::TrackPanel, true, A::StartSectionRepeat},
    };
    for (const Case& c : cases) {
        const RepeatKeyStep step = repeatKeyStep(c.mode, c.bar, c.panel);
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.bar) << " " << int(c.panel));
        EXPECT_EQ(step.barCleared, c.barCleared);
        EXPECT_EQ(step.action, c.action);
    }
}

TEST(RepeatSteps, SectionKeyTakesTheBarAwayBeforeEndingSectionRepeat)
{
    struct Case {
        M mode;
        B bar;
        bool timePanel;
        M modeAfter;
        B barAfter;
    } cases[] = {
        {M::Normal, B::None, false, M::SectionRepeat, B::None},
        {M::Normal, B::TakenAway, true, M::SectionRepeat, B::TakenAway},
        {M::SectionRepeat, B::Drawn, false, M::SectionRepeat, B::TakenAway},
        {M::SectionRepeat, B::Drawn, true, M::SectionRepeat, B::TakenAway},
        {M::SectionRepeat, B::TakenAway, false, M::Normal, B::None},
        {M::SectionRepeat, B::None, true, M::Normal, B::None},
        // Without the panel and with no bar, S leaves section repeat on: the
        // bar is drawn again.
        {M::SectionRepeat, B::None, false, M::SectionRepeat, B::None},
        {M::TrackRepeat, B::None, true, M::TrackRepeat, B::None},
    };
    for (const Case& c : cases) {
        const SectionKeyStep step = sectionKeyStep(c.mode, c.bar, c.timePanel);
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.bar) << " " << c.timePanel);
        EXPECT_EQ(step.mode, c.modeAfter);
        EXPECT_EQ(step.bar, c.barAfter);
    }
}

} // namespace
