#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace talv {

class AudioChannels;
struct Colours;
class Display;
class KeyPanel;

enum class RepeatMode : int16_t { Normal = 0, TrackRepeat = 1, SectionRepeat = 2 };

// The section bar over the ruler: not there, drawn, or taken away again
// while section repeat stays on.
enum class SectionBar : int16_t { None = 0, Drawn = 1, TakenAway = 2 };

// Track and section repeat.
class RepeatModes {
public:
    RepeatModes(Platform& platform, Display& display, const Colours& colours, KeyPanel& keyPanel,
                AudioChannels& audioChannels)
        : platform_(platform), display_(display), colours_(colours), keyPanel_(keyPanel), audioChannels_(audioChannels)
    {
    }

    RepeatMode repeatMode = RepeatMode::Normal;
    SectionBar sectionBarState = SectionBar::None;
    int16_t sectionPassCount = 0;
    int16_t repeatBeginTrack = 0;
    int16_t repeatFinishTrack = 0;

    // Not built yet: the repeat keys and their panels.
    void cycleRepeatMode();
    void toggleSectionRepeat();
    void setBeginMark();
    void setFinishMark();
    void removeRepeatPanel();
    void redrawPanel();
    void restartForRepeat();
    void showRepeatTracks();
    void showSectionMarks();

    // F9-F12 caps and the F9/F10 soft keys for the current repeat panel.
    void showRepeatKeys();

private:
    Platform& platform_;
    Display& display_;
    const Colours& colours_;
    KeyPanel& keyPanel_;
    AudioChannels& audioChannels_;
};

} // namespace talv
