#pragma once
#include <cstdint>

namespace talv {

class Display;
class MessageLine;

// The paper and ink colours, held in palette entries 1 and 15.
class Palette {
public:
    Palette(Display& display, MessageLine& messageLine) : display_(display), messageLine_(messageLine) {}

    int16_t startPaper = 17;
    int16_t startInk = 63;
    int16_t paperColour = 17;
    int16_t inkColour = 63;

    // The colours the start-up palette loads, as the configuration gives them.
    void setStartPaper(int16_t colour) { startPaper = colour; }
    void setStartInk(int16_t colour) { startInk = colour; }

    void applyStartPalette();
    // The Z, X and V keys: the colours only.
    void changePaperColour(char key);
    // What V shows once the colours are back.
    void showVersionLine();

private:
    // A failed load beeps and the next step goes on.
    void loadEntry(int entry, int colour);
    Display& display_;
    MessageLine& messageLine_;
};

} // namespace talv
