#include "modes/repeat_modes.h"

#include "modes/audio_channels.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"

namespace talv {

// Not built yet: the repeat keys and their panels.
void RepeatModes::cycleRepeatMode() {}
void RepeatModes::toggleSectionRepeat() {}
void RepeatModes::setBeginMark() {}
void RepeatModes::setFinishMark() {}
void RepeatModes::removeRepeatPanel() {}
void RepeatModes::redrawPanel() {}
void RepeatModes::restartForRepeat() {}
void RepeatModes::showRepeatTracks() {}
void RepeatModes::showSectionMarks() {}

void RepeatModes::showRepeatKeys()
{
    using C = Colours;
    Display& d = display_;
    if (keyPanel_.repeatPanel == RepeatPanel::None) {
        // The channel indicator also gives F10 its channel letter back.
        audioChannels_.showChannelMode();
        d.setColour(C::backColour, C::textColour);
        keyPanel_.drawMarkKeys();
        keyPanel_.clearTrackForward();
        platform_.assignFunctionKey(9, '\'');
        return;
    }
    platform_.assignFunctionKey(10, '|');
    platform_.assignFunctionKey(9, 'S');
    d.setColour(C::backColour, C::textColour);
    d.printAt(INDICATOR_ROW, 62, spaces(3));
    d.printAt(INDICATOR_ROW, 62, chr(179) + chr(27));
    d.setColour(colours_.positionMarkerColour);
    d.printAt(INDICATOR_ROW, 57, MARKER_GLYPH + " ");
}

} // namespace talv
