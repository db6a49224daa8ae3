#pragma once

#include "modes/repeat_modes.h"
#include "screen/key_panel.h"

namespace talv {

// What R does from a repeat state.
enum class RepeatKeyAction {
    RemovePanel,         // the time panel in normal play goes; the mode stays
    StartTrackRepeat,    // normal becomes track repeat, with the track panel
    StartSectionRepeat,  // track repeat becomes section repeat, with the time panel
    BackToNormal,        // section repeat ends and the panel goes
};

struct RepeatKeyStep {
    // A section bar on the message line is cleared first; section repeat
    // ends with it.
    bool barCleared = false;
    RepeatKeyAction action = RepeatKeyAction::StartTrackRepeat;
};

RepeatKeyStep repeatKeyStep(RepeatMode mode, SectionBar bar, RepeatPanel panel);

// The repeat mode and the section bar after S (or F9 with the time panel).
struct SectionKeyStep {
    RepeatMode mode = RepeatMode::Normal;
    SectionBar bar = SectionBar::None;
};

SectionKeyStep sectionKeyStep(RepeatMode mode, SectionBar bar, bool timePanel);

} // namespace talv
