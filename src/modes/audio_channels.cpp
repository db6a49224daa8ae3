/*
 * Decides which disc channel reaches each of the first two outputs and how loudly, and shows the
 * choice on the indicator row. A mode change updates the shared channel mode, redraws the
 * indicator and turns mode and volumes into settings sent to the drive. A volume step stores new
 * volumes and goes through the same sending routine. Drives without channel control get a message
 * instead. Where a routing needs a fresh start of play, a running play is started again from its
 * present position.
 */
#include "modes/audio_channels.h"

#include <cstdio>

#include "device/drive_commands.h"
#include "device/ioctl_queries.h"
#include "disc/play_position.h"
#include "modes/configuration.h"
#include "modes/volume_steps.h"
#include "platform/platform.h"
#include "playback/play_control.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"
#include "screen/message_line.h"

namespace talv {

void AudioChannels::lightPlaying()
{
    Display& d = display_;
    d.setColour(Colours::litColour, Colours::textColour);
    d.printAt(INDICATOR_ROW, 18, PLAY_GLYPH);
    keyPanel_.clearStop();
    showChannelMode();
}

bool AudioChannels::restartsOnChange() const
{
    int16_t type = ioctlQueries_.driveModel.type;
    // Type 3 restarts whatever the setting says, types below 3 only while channelRestartOff is 0,
    // and types from 4 up never do.
    return type == 3 || (type < 4 && state_.settings.channelRestartOff == 0);
}

void AudioChannels::showChannelMode()
{
    if (state_.panel.repeatPanel == RepeatPanel::TimePanel) return;
    Display& d = display_;
    d.setColour(Colours::backColour, Colours::textColour);
    // The three cells are blanked first, so a mode without a case below, such as Mute, shows an
    // empty indicator.
    d.printAt(INDICATOR_ROW, 62, spaces(3));
    if (!ioctlQueries_.capabilities.channelControl) {
        d.placeCursor(INDICATOR_ROW, 62);
        d.printText(PLAY_GLYPH + chr(179) + BACK_GLYPH);
        platform_.assignFunctionKey(10, 'R');
        return;
    }
    platform_.assignFunctionKey(10, 'L');
    auto put = [&](int column, const std::string& text, int colour) {
        d.setColour(colour, Colours::textColour);
        d.printAt(INDICATOR_ROW, column, text);
    };
    const int lit = Colours::litColour, alert = Colours::alertColour, off = Colours::backColour;
    switch (channels_.channelMode) {
    // The colour of the stereo sign tells whether a channel change restarts play: lit if it does,
    // alert if not.
    case ChannelMode::Stereo: put(62, " S ", restartsOnChange() ? lit : alert); break;
    case ChannelMode::LeftOnly: put(62, PLAY_GLYPH, lit); put(63, "L", lit); put(64, BACK_GLYPH, off); break;
    case ChannelMode::RightOnly: put(62, PLAY_GLYPH, off); put(63, "R", lit); put(64, BACK_GLYPH, lit); break;
    case ChannelMode::LeftOnBoth: put(62, PLAY_GLYPH + "L" + BACK_GLYPH, alert); break;
    case ChannelMode::RightOnBoth: put(62, PLAY_GLYPH + "R" + BACK_GLYPH, alert); break;
    case ChannelMode::Swapped: put(62, "R L", lit); break;
    default: break;
    }
}

void AudioChannels::cycleChannelMode()
{
    if (!ioctlQueries_.capabilities.channelControl) {
        messageLine_.showNoChannelControl();
        return;
    }
    int16_t type = ioctlQueries_.driveModel.type;
    // Types 3 to 9 step through three modes, the others through six. A mode outside the cycle in
    // use, such as LeftOnBoth on type 5, is kept, but is still shown and sent again.
    if (type >= 3 && type <= 9) {
        switch (channels_.channelMode) {
        case ChannelMode::Stereo: channels_.channelMode = ChannelMode::LeftOnly; break;
        case ChannelMode::LeftOnly: channels_.channelMode = ChannelMode::RightOnly; break;
        case ChannelMode::RightOnly: channels_.channelMode = ChannelMode::Stereo; break;
        default: break;
        }
    } else {
        switch (channels_.channelMode) {
        case ChannelMode::Stereo: channels_.channelMode = ChannelMode::LeftOnly; break;
        case ChannelMode::LeftOnly: channels_.channelMode = ChannelMode::LeftOnBoth; break;
        case ChannelMode::LeftOnBoth: channels_.channelMode = ChannelMode::RightOnly; break;
        case ChannelMode::RightOnly: channels_.channelMode = ChannelMode::RightOnBoth; break;
        case ChannelMode::RightOnBoth: channels_.channelMode = ChannelMode::Swapped; break;
        case ChannelMode::Swapped: channels_.channelMode = ChannelMode::Stereo; break;
        default: break;
        }
    }
    showChannelMode();
    applyChannelMode();
    if (restartsOnChange()) {
        // These drives take a new routing only when play starts again.
        // Busy without the error bit: the drive plays.
        constexpr int errorOrBusy = protocol::STATUS_ERROR | protocol::STATUS_BUSY;
        if ((ioctlQueries_.readDeviceStatus().status & errorOrBusy) == protocol::STATUS_BUSY) {
            PlayPosition& position = playPosition_;
            position.resetPlayRange();
            // The position must be read before it becomes the start of the range, or play would
            // resume from an older reading.
            position.readPosition();
            position.setPlayRangeStart(position.reportedDiscTime());
            position.playRangeNow();
        }
    }
}

void AudioChannels::applyChannelMode()
{
    int16_t left = state_.settings.leftVolume;
    int16_t right = state_.settings.rightVolume;
    // These are references into the drive commands' own table, so what the cases write is what
    // setAudioChannels sends. Each pair holds a source channel and a volume. With left 200 and
    // right 180, Swapped gives {1, 200} and {0, 180}: the volumes stay with the outputs while the
    // channels cross.
    ChannelPair& out0 = driveCommands_.channelSetting[0];
    ChannelPair& out1 = driveCommands_.channelSetting[1];
    switch (channels_.channelMode) {
    case ChannelMode::Stereo: out0 = {0, left}; out1 = {1, right}; break;
    case ChannelMode::LeftOnly: out0 = {0, left}; out1 = {1, 0}; break;
    case ChannelMode::RightOnly: out0 = {0, 0}; out1 = {1, right}; break;
    // Only the volumes go to 0; the source channels stay as the last mode set them.
    case ChannelMode::Mute: out0.volume = 0; out1.volume = 0; break;
    case ChannelMode::LeftOnBoth: out0 = {0, left}; out1 = {0, right}; break;
    case ChannelMode::RightOnBoth: out0 = {1, left}; out1 = {1, right}; break;
    case ChannelMode::Swapped: out0 = {1, left}; out1 = {0, right}; break;
    default: break;
    }
    driveCommands_.setAudioChannels();
}

void AudioChannels::stepVolume(int direction)
{
    if (!ioctlQueries_.capabilities.channelControl) {
        messageLine_.showNoChannelControl();
        return;
    }
    const Settings& s = state_.settings;
    const Volumes now = stepVolumes({s.leftVolume, s.rightVolume}, {s.startLeftVolume, s.startRightVolume}, direction);
    // The volumes are stored first because applyChannelMode reads them from the settings.
    configuration_.setVolumes(now.left, now.right);
    applyChannelMode();
    messageLine_.clearStatusLine();
    messageLine_.startMessage();
    // Even two values of -32768 make 26 characters and the closing zero, so the text fits.
    char text[32];
    std::snprintf(text, sizeof text, "Volume  L %d  R %d", now.left, now.right);
    display_.printText(text);
    messageLine_.holdStatusLine();
}

void AudioChannels::toggleChannelRestart()
{
    configuration_.toggleChannelRestartOff();
    // The stereo sign's colour depends on the setting, so it is drawn again; nothing is sent to
    // the drive.
    showChannelMode();
}

} // namespace talv
