#pragma once
#include <cstdint>

namespace talv {

class Player;

// Choosing a track by its number.
class TrackEntry {
public:
    explicit TrackEntry(Player& player) : p(player) {}

    void enterStartTrack();

private:
    Player& p;
};

} // namespace talv
