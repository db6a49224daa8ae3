#pragma once
#include <cstdint>

namespace talv {

// What the track entry reports for the repeat modes to take and show. Each
// does nothing until the player wires it.
class EntryEvents {
public:
    virtual ~EntryEvents() = default;

    // Tracks were typed: they are the repeat's begin and finish.
    virtual void tracksTyped(int16_t /*begin*/, int16_t /*finish*/) {}
    // The typed tracks are shown in the track repeat's panel (when it is on).
    virtual void typedTracksShown() {}
};

}  // namespace talv
