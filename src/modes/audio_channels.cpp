#include "modes/audio_channels.h"

#include "core/player.h"

void AudioChannels::showPlaying()
{
    Display& d = p.display;
    d.setColour(Colours::litColour, Colours::textColour);
    d.printAt(INDICATOR_ROW, 18, PLAY_GLYPH);
    p.panel.clearStop();
    showChannelMode();
}

bool AudioChannels::restartsOnChange() const
{
    int16_t type = p.drives.driveType;
    return type == 3 || (type < 4 && p.config.channelRestartOff == 0);
}

void AudioChannels::showChannelMode()
{
    if (p.repeat.repeatPanel == TimePanel) return;
    Display& d = p.display;
    d.setColour(Colours::backColour, Colours::textColour);
    d.printAt(INDICATOR_ROW, 62, spaces(3));
    if (p.queries.channelControlSupported != 1) {
        d.placeCursor(INDICATOR_ROW, 62);
        d.printText(PLAY_GLYPH + chr(179) + BACK_GLYPH);
        p.platform.assignFunctionKey(10, 'R');
        return;
    }
    p.platform.assignFunctionKey(10, 'L');
    auto put = [&](int column, const std::string& text, int colour) {
        d.setColour(colour, Colours::textColour);
        d.printAt(INDICATOR_ROW, column, text);
    };
    const int lit = Colours::litColour, alert = Colours::alertColour, off = Colours::backColour;
    switch (channelMode) {
    case 0: put(62, " S ", restartsOnChange() ? lit : alert); break;
    case 1: put(62, PLAY_GLYPH, lit); put(63, "L", lit); put(64, BACK_GLYPH, off); break;
    case 2: put(62, PLAY_GLYPH, off); put(63, "R", lit); put(64, BACK_GLYPH, lit); break;
    case 4: put(62, PLAY_GLYPH + "L" + BACK_GLYPH, alert); break;
    case 5: put(62, PLAY_GLYPH + "R" + BACK_GLYPH, alert); break;
    case 6: put(62, "R L", lit); break;
    default: break;
    }
}

void AudioChannels::cycleChannelMode()
{
    Mscdex& m = p.device;
    if (p.queries.channelControlSupported == 0) {
        p.display.beep();
        p.messages.startMessage();
        p.display.printText("Audio L/R control unsupported with drv/dvr");
        p.messages.holdStatusLine();
        return;
    }
    int16_t type = p.drives.driveType;
    if (type >= 3 && type <= 9) {
        switch (channelMode) {
        case 0: channelMode = 1; break;
        case 1: channelMode = 2; break;
        case 2: channelMode = 0; break;
        default: break;
        }
    } else {
        switch (channelMode) {
        case 0: channelMode = 1; break;
        case 1: channelMode = 4; break;
        case 4: channelMode = 2; break;
        case 2: channelMode = 5; break;
        case 5: channelMode = 6; break;
        case 6: channelMode = 0; break;
        default: break;
        }
    }
    showChannelMode();
    p.commands.applyChannelMode();
    if (type == 3 || (type < 3 && p.config.channelRestartOff == 0)) {
        // These drives take a new routing only when play starts again.
        p.queries.readDeviceStatus();
        if ((m.requestStatus & 0x82) == 2) {
            PlayPosition& position = p.position;
            position.resetPlayRange();
            position.readPosition();
            const auto& q = p.queries.qChannel;
            position.playRange.start = {q[8], q[9], q[10]};
            position.playRangeNow();
        }
    }
}

void AudioChannels::toggleChannelRestart()
{
    p.config.channelRestartOff = p.config.channelRestartOff == 1 ? 0 : 1;
    showChannelMode();
}
