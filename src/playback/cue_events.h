#pragma once
#include "state/drive_report.h"

namespace talv {

// What the cue and the slide report for the clock to show. Each does
// nothing until the player wires it.
class CueEvents {
public:
    virtual ~CueEvents() = default;

    // The drive is held at a cue point it has not played from: the clock
    // shows this position in place of the last report until the drive
    // reports again.
    virtual void cuePointShown(const PositionReport&) {}
};

}  // namespace talv
