#include "screen/palette.h"

#include "core/player.h"

namespace talv {

void Palette::loadEntry(int entry, int colour)
{
    if (!p.display.setPalette(entry, colour)) p.display.beep();
}

void Palette::applyStartPalette()
{
    loadEntry(Colours::inkAttribute, startInk);
    loadEntry(Colours::paperAttribute, startPaper);
    paperColour = startPaper;
    inkColour = startInk;
}

void Palette::changePaperColour(char key)
{
    if (key == 'Z') {
        if (--paperColour < 0) paperColour = 63;
    } else if (key == 'X') {
        if (++paperColour > 63) paperColour = 0;
    } else if (key == 'V') {
        paperColour = startPaper;
        inkColour = startInk;
    }
    // Ink must stay readable on the darkest and the brightest paper.
    if (paperColour == 0) inkColour = 63;
    if (paperColour == 63) inkColour = 0;
    loadEntry(Colours::paperAttribute, paperColour);
    loadEntry(Colours::inkAttribute, inkColour);
    p.repeat.redrawPanel();
    if (key == 'V') {
        Display& d = p.display;
        d.setColour(Colours::textColour, Colours::backColour);
        d.placeCursor(2, 5);
        d.printLine("Cobaltsparrow Version 27Jul94 95066 bytes");
        p.messages.holdStatusLine();
    }
}

} // namespace talv
