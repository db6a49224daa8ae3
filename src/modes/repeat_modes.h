#pragma once
#include <cstdint>

#include "modes/repeat_events.h"
#include "state/player_state.h"

namespace talv {

struct MsfTime;
class Display;
class KeyPanel;
class PlayPosition;
class Screens;

// Track and section repeat: the mode, the marks, the panels on the right
// and what the continuation plays again.
class RepeatModes {
public:
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        KeyPanel& keyPanel;
        Screens& screens;
        PlayPosition& playPosition;
    };
    // It owns the repeat state.
    RepeatModes(RepeatState& repeat, RepeatEvents& events, const Collaborators& uses)
        : repeat_(repeat), events_(events), the(uses)
    {}

    // A section is started again at most this many times after the first.
    static constexpr int16_t SECTION_PASS_LIMIT = 32;

    // Repeat mode back to normal; the panel and the marker's colour are
    // left to the caller.
    void repeatModeToNormal() { repeat_.repeatMode = RepeatMode::Normal; }
    // The tracks a track repeat plays, begin to finish.
    void setRepeatTracks(int16_t begin, int16_t finish)
    {
        repeat_.repeatBeginTrack = begin;
        repeat_.repeatFinishTrack = finish;
    }
    // The section's starts counted afresh: a replay of it by hand.
    void resetSectionPasses() { repeat_.sectionPassCount = 0; }

    // The keys: R, S (F9 with the time panel), B (F11) and F (F12).
    void cycleRepeatMode();
    void toggleSectionRepeat();
    void setBeginMark();
    // The begin mark moved to `begin`; a finish mark not after it (whole
    // seconds) goes to the lead-out, so the section can always play.
    void moveBeginMark(const MsfTime& begin);
    void setFinishMark();

    void showTrackPanel();
    void showTimePanel();
    // Either panel, or the drive list in the same place, gives way to the
    // empty right box.
    void removeRepeatPanel();
    // The same where a panel stands; nothing where none does.
    void removeRepeatPanelIfUp()
    {
        if (the.state.panel.repeatPanel != RepeatPanel::None) removeRepeatPanel();
    }
    void showRepeatTracks();
    void showSectionMarks();
    // The panel drawn again after a paper colour change.
    void redrawPanel();
    // What the continuation plays in track or section repeat. True when
    // section repeat has started its section too often and falls back to
    // normal play; the caller then leaves any special play.
    bool restartForRepeat();

    // F9-F12 caps and the F9/F10 soft keys for the current repeat panel.
    void showRepeatKeys();
    // The position marker in the F9 cap, in the mode's colour.
    void drawMarkerCap();

private:
    // The track number of the last Q report.
    int16_t reportedTrack() const;
    void drawSectionBar();

    RepeatState& repeat_;
    RepeatEvents& events_;
    Collaborators the;
};

}  // namespace talv
