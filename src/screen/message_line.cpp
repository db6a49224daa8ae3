/*
 * Writes messages on the status row and the key legend on the prompt row. Some messages are held
 * for a while and then wiped; the others return at once and stay until something clears or
 * overwrites the row. Messages that do not clear the row first leave the ends of a longer text
 * standing beside them.
 */
#include "screen/message_line.h"

#include <cstdio>

#include "screen/colours.h"
#include "screen/display.h"

namespace talv {

void MessageLine::clearStatusLine()
{
    Display& d = display_;
    d.setColour(Colours::paperAttribute, Colours::backColour);
    d.placeCursor(STATUS_ROW, 1);
    d.printText(spaces(80));
}

// Prints the failed request's fields, each number right after its label, and blocks until
// holdStatusLine is done.
void MessageLine::showRequestError(const FailedRequest& failure)
{
    Display& d = display_;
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

void MessageLine::showReadFault(int minute, int second)
{
    clearStatusLine();
    startMessage();
    // The text with two-digit times takes 44 characters and the closing zero; snprintf cuts off
    // anything beyond the buffer.
    char text[48];
    std::snprintf(text, sizeof text, "Read fault: the disc cannot be read at %02d:%02d", minute, second);
    display_.printText(text);
    holdStatusLine();
}

void MessageLine::showSoundLost()
{
    clearStatusLine();
    startMessage();
    display_.printText("Sound device lost: waiting for it to come back");
    holdStatusLine();
}

// Not held: the caller goes on at once and the text stays on the row.
void MessageLine::showCheckDisc()
{
    startMessage();
    display_.printText(" Check Disc");
}

void MessageLine::showResetWait()
{
    display_.placeCursor(STATUS_ROW, 5);
    display_.setColour(Colours::textColour, Colours::backColour);
    display_.beep();
    display_.printLine("Wait Reset End");
}

void MessageLine::showNoChannelControl()
{
    display_.beep();
    startMessage();
    display_.printText("Audio L/R control unsupported with drv/dvr");
    holdStatusLine();
}

void MessageLine::showNoAudioSupport()
{
    startMessage();
    display_.beep();
    display_.printText("Driver has no audio support");
    holdStatusLine();
}

// Only shows the prompt; waiting for the key is left to the caller.
void MessageLine::showPowerPrompt()
{
    // The title stands on the message line at start-up and is longer.
    clearStatusLine();
    startMessage();
    display_.beep();
    display_.printLine("Power ON Drive & Press Key");
}

// Up to four seconds, less if a key is pressed. A key already waiting ends the hold at once, so
// the message is wiped almost as soon as it is shown. The key is left for the next read.
void MessageLine::holdStatusLine()
{
    display_.sleepSeconds(4);
    clearStatusLine();
}

void MessageLine::startMessage()
{
    display_.placeCursor(STATUS_ROW, 5);
    display_.setColour(Colours::textColour, Colours::backColour);
}

void MessageLine::showKeyLegend()
{
    // Without the caps the names would label nothing; legendShown then keeps its value.
    if (!panel_.panelDrawn) return;
    legendShown = true;
    Display& d = display_;
    d.placeCursor(PROMPT_ROW, 6);
    d.setColour(Colours::textColour, Colours::backColour);
    // The spacing follows the caps, with an extra space after F4 and F8: F1 stands at column 6, F5
    // at 31 and F12 at 74.
    d.printLine("F1    F2    F3    F4     F5    F6    F7    F8     F9    F10   F11   F12");
}

void MessageLine::hideKeyLegend()
{
    legendShown = false;
    Display& d = display_;
    d.setColour(Colours::textColour, Colours::backColour);
    d.placeCursor(PROMPT_ROW, 6);
    // The legend ends at column 76, so 72 spaces from column 6 cover it with one to spare.
    d.printText(spaces(72));
}

} // namespace talv
