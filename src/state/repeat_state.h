#pragma once
#include <cstdint>

namespace talv {

enum class RepeatMode : int16_t { Normal = 0, TrackRepeat = 1, SectionRepeat = 2 };

// The section bar over the ruler: not there, drawn, or taken away again
// while section repeat stays on.
enum class SectionBar : int16_t { None = 0, Drawn = 1, TakenAway = 2 };

// Track and section repeat. Written by the repeat modes; read by the
// transport, the track entry, the cue, the slide, the queue and the main
// loop.
struct RepeatState {
    RepeatMode repeatMode = RepeatMode::Normal;
    SectionBar sectionBarState = SectionBar::None;
    // Starts of the section after the first, counted up to the limit.
    int16_t sectionPassCount = 0;
    // The tracks a track repeat plays, begin to finish.
    int16_t repeatBeginTrack = 0;
    int16_t repeatFinishTrack = 0;
};

} // namespace talv
