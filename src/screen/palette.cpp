/*
 * Keeps paper and ink as numbers and reloads both palette entries after a colour key, so text
 * already drawn changes with them. The start pair must be set before it is loaded, since loading
 * copies it into the current pair.
 */
#include "screen/palette.h"

#include "screen/colours.h"
#include "screen/display.h"
#include "screen/message_line.h"

namespace talv {

void Palette::loadEntry(int entry, int colour)
{
    if (!display_.setPalette(entry, colour)) display_.beep();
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
    // A forced ink outlasts its paper: from paper 1, Z gives 0 with ink 63, Z again 63 with ink 0,
    // then 62 still with ink 0.
    if (paperColour == 63) inkColour = 0;
    loadEntry(Colours::paperAttribute, paperColour);
    loadEntry(Colours::inkAttribute, inkColour);
}

void Palette::showVersionLine()
{
    display_.setColour(Colours::textColour, Colours::backColour);
    display_.placeCursor(STATUS_ROW, 5);
    display_.printLine("Cobaltsparrow Version 27Jul94 95066 bytes");
    messageLine_.holdStatusLine();
}

} // namespace talv
