#pragma once
#include "core/configuration.h"
#include "core/flags.h"
#include "core/keys.h"
#include "core/main_loop.h"
#include "core/start_up.h"
#include "device/drive_commands.h"
#include "device/ioctl_queries.h"
#include "device/mscdex.h"
#include "disc/play_position.h"
#include "disc/table_of_contents.h"
#include "drives/disc_loading.h"
#include "drives/drive_selection.h"
#include "modes/audio_channels.h"
#include "modes/play_queue.h"
#include "modes/repeat_modes.h"
#include "modes/section_replay.h"
#include "modes/shuffle_play.h"
#include "platform/platform.h"
#include "playback/cue_and_walk.h"
#include "playback/disc_poll.h"
#include "playback/play_control.h"
#include "playback/slide_cue.h"
#include "playback/track_entry.h"
#include "screen/big_digits.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/key_panel.h"
#include "screen/message_line.h"
#include "screen/palette.h"
#include "screen/screens.h"

namespace talv {

// The whole player: one object per subsystem, each owning its part of the
// program-wide state and reaching the others through this object. Nothing is
// global, so many players can run side by side.
class Player {
public:
    explicit Player(Platform& platform);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Runs the program until it ends; returns its exit status.
    int run();

    Platform& platform;

    // Program core.
    Configuration config{*this};
    Keys keys{*this};
    StartUp startUp{*this};
    MainLoop loop{*this};
    // CD device access.
    Mscdex device{platform};
    IoctlQueries queries{device};
    DriveCommands commands{device};
    // Disc model.
    TableOfContents disc{*this};
    PlayPosition position{*this};
    // Display.
    Display display{*this};
    Colours colours;
    Palette palette{*this};
    MessageLine messages{*this};
    BigDigits digits{*this};
    KeyPanel panel{*this};
    Screens screens{*this};
    // Playback control.
    PlayControl transport{*this};
    TrackEntry entry{*this};
    SlideCue slide{*this};
    CueAndWalk cue{*this};
    DiscPoll poll{*this};
    // Play modes.
    RepeatModes repeat{*this};
    PlayQueue queue{*this};
    ShufflePlay shuffle{*this};
    SectionReplay replay{*this};
    AudioChannels channels{*this};
    // Drives and discs.
    DriveSelection drives{*this};
    DiscLoading loading{*this};
};

} // namespace talv

// The program's entry names the player without the namespace.
using talv::Player;
