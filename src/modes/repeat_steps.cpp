#include "modes/repeat_steps.h"

namespace talv {

RepeatKeyStep repeatKeyStep(RepeatMode mode, SectionBar bar, RepeatPanel panel)
{
    RepeatKeyStep step;
    step.barCleared = bar != SectionBar::None;
    if (step.barCleared && mode == RepeatMode::SectionRepeat) mode = RepeatMode::Normal;
    if (panel == RepeatPanel::TimePanel && mode == RepeatMode::Normal) {
        step.action = RepeatKeyAction::RemovePanel;
        return step;
    }
    switch (mode) {
    case RepeatMode::Normal: step.action = RepeatKeyAction::StartTrackRepeat; break;
    case RepeatMode::TrackRepeat: step.action = RepeatKeyAction::StartSectionRepeat; break;
    case RepeatMode::SectionRepeat: step.action = RepeatKeyAction::BackToNormal; break;
    }
    return step;
}

SectionKeyStep sectionKeyStep(RepeatMode mode, SectionBar bar, bool timePanel)
{
    if (mode == RepeatMode::Normal) return {RepeatMode::SectionRepeat, bar};
    // A drawn bar is taken away first, and section repeat stays on; then
    // S ends it, as it does at once with the time panel.
    if (mode == RepeatMode::SectionRepeat && bar == SectionBar::Drawn) return {mode, SectionBar::TakenAway};
    if (mode == RepeatMode::SectionRepeat && (bar == SectionBar::TakenAway || timePanel))
        return {RepeatMode::Normal, SectionBar::None};
    return {mode, bar};
}

} // namespace talv
