#pragma once
#include <cstdint>

namespace talv {

class Player;

enum RepeatMode : int16_t { Normal = 0, TrackRepeat = 1, SectionRepeat = 2 };
enum RepeatPanel : int16_t { None = 0, TrackPanel = 1, TimePanel = 2 };

// Track and section repeat.
class RepeatModes {
public:
    explicit RepeatModes(Player& player) : p(player) {}

    int16_t repeatMode = Normal;
    int16_t repeatPanel = None;
    int16_t sectionBarState = 0;
    int16_t sectionPassCount = 0;
    int16_t repeatBeginTrack = 0;
    int16_t repeatFinishTrack = 0;

    void cycleRepeatMode();
    void toggleSectionRepeat();
    void setBeginMark();
    void setFinishMark();
    void removeRepeatPanel();
    void redrawPanel();
    void restartForRepeat();

private:
    Player& p;
};

} // namespace talv
