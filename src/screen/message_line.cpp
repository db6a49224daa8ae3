#include "screen/message_line.h"

#include "core/player.h"

namespace talv {

void MessageLine::clearStatusLine()
{
    Display& d = p.display;
    d.setColour(Colours::paperAttribute, Colours::backColour);
    d.placeCursor(STATUS_ROW, 1);
    d.printText(spaces(80));
}

void MessageLine::showRequestError(const RequestFailure& failure)
{
    Display& d = p.display;
    d.placeCursor(STATUS_ROW, 2);
    d.setColour(Colours::textColour, Colours::backColour);
    d.printText("Error");
    d.printNumber(failure.error);
    d.printText(" Cmdb0");
    d.printNumber(failure.controlCode);
    d.printText(" Stat");
    d.printNumber(failure.status);
    d.printText(" cmd");
    d.printNumber(failure.headerLength);
    d.printText(" Cmd#");
    d.printNumber(failure.command);
    holdStatusLine();
}

void MessageLine::holdStatusLine()
{
    p.display.sleepSeconds(4);
    clearStatusLine();
}

void MessageLine::startMessage()
{
    p.display.placeCursor(STATUS_ROW, 5);
    p.display.setColour(Colours::textColour, Colours::backColour);
}

void MessageLine::showKeyLegend()
{
    if (!p.panel.panelDrawn) return;
    legendShown = YES;
    Display& d = p.display;
    d.placeCursor(PROMPT_ROW, 6);
    d.setColour(Colours::textColour, Colours::backColour);
    d.printLine("F1    F2    F3    F4     F5    F6    F7    F8     F9    F10   F11   F12");
}

void MessageLine::hideKeyLegend()
{
    legendShown = NO;
    Display& d = p.display;
    d.setColour(Colours::textColour, Colours::backColour);
    d.placeCursor(PROMPT_ROW, 6);
    d.printText(spaces(72));
}

} // namespace talv
