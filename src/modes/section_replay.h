#pragma once
#include <cstdint>

namespace talv {

class Keys;

// Section replay and play-sleep.
class SectionReplay {
public:
    explicit SectionReplay(Keys& keys) : keys_(keys) {}

    // Play-sleep is offered: only in section repeat with the time panel.
    bool playSleepAvailable = false;

    void replaySection();
    void togglePlaySleep();

private:
    Keys& keys_;
};

} // namespace talv
