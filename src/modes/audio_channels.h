#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "state/player_state.h"

namespace talv {

class Configuration;
class Display;
class DriveCommands;
class IoctlQueries;
class KeyPanel;
class MessageLine;
class PlayPosition;


// The audio channel modes.
class AudioChannels {
public:
    // It owns the channel mode in the state.
    AudioChannels(ChannelState& channels, const PlayerState& state, Platform& platform, Display& display,
                  KeyPanel& keyPanel, MessageLine& messageLine, IoctlQueries& ioctlQueries,
                  DriveCommands& driveCommands, PlayPosition& playPosition, Configuration& configuration)
        : channels_(channels), state_(state), platform_(platform), display_(display), keyPanel_(keyPanel),
          messageLine_(messageLine), ioctlQueries_(ioctlQueries), driveCommands_(driveCommands),
          playPosition_(playPosition), configuration_(configuration)
    {
    }


    // The mode kept; applyChannelMode sends it.
    void setChannelMode(ChannelMode mode) { channels_.channelMode = mode; }

    // The play symbol lit and the stop symbol out; then the channel
    // indicator.
    void lightPlaying();
    void showChannelMode();
    void cycleChannelMode();
    void toggleChannelRestart();
    // The volume keys, + (DIRECTION 1) and - (-1): both outputs a step
    // louder or quieter, sent with the channel mode as it is, and the new
    // volumes on the message line.
    void stepVolume(int direction);
    // The routing of the first two outputs for the channel mode, sent.
    void applyChannelMode();
    // A channel change restarts play on this drive.
    bool restartsOnChange() const;

private:
    ChannelState& channels_;
    const PlayerState& state_;
    Platform& platform_;
    Display& display_;
    KeyPanel& keyPanel_;
    MessageLine& messageLine_;
    IoctlQueries& ioctlQueries_;
    DriveCommands& driveCommands_;
    PlayPosition& playPosition_;
    Configuration& configuration_;
};

} // namespace talv
