#pragma once
#include <cstdint>

namespace talv {

class Player;

// The paper and ink colours, held in palette entries 1 and 15.
class Palette {
public:
    explicit Palette(Player& player) : p(player) {}

    int16_t startPaper = 17;
    int16_t startInk = 63;
    int16_t paperColour = 17;
    int16_t inkColour = 63;

    void applyStartPalette();
    // The Z, X and V keys.
    void changePaperColour(char key);

private:
    // A failed load beeps and the next step goes on.
    void loadEntry(int entry, int colour);
    Player& p;
};

} // namespace talv
