#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "core/key_commands.h"
#include "core/loop_events.h"
#include "platform/platform.h"
#include "state/player_state.h"

namespace talv {

class IoctlQueries;
class Keys;
class PlayPosition;

// The main loop and the key dispatcher.
class MainLoop {
public:
    // What it works with: the keys, the drive's status and position. The
    // keys' commands it hands to the player's, and what it finds as it goes
    // round it tells the screen, the disc wait and the disc poll by events.
    struct Collaborators {
        const PlayerState& state;
        Platform& platform;
        Keys& keys;
        IoctlQueries& ioctlQueries;
        PlayPosition& playPosition;
    };
    MainLoop(KeyCommands& commands, LoopEvents& events, const Collaborators& uses)
        : commands_(commands), events_(events), the(uses)
    {}

    // Set once the loop has started, for those who watch the player.
    bool running = false;
    // The play the loop started by itself left the drive idle: no other is
    // started by itself until the drive plays or a disc is read anew.
    bool automaticPlayHeld = false;
    // Queue entries refused one after the other by the automatic play.
    int refusedQueueEntries = 0;

    // Runs until a key ends the program (by throwing ProgramEnd).
    [[noreturn]] void mainLoop();
    void waitWhilePlaying();
    void dispatchKey();
    // Discards waiting keys and draws one random number, as most commands end.
    void commonEnd();
    // The drive plays, or a disc was read: the automatic play may come again.
    void releaseAutomaticPlay();

private:
    // After a refused automatic play: whether the next one would ask for
    // something else (a section pass toward its limit, the queue's next
    // entry), so that it is not held.
    bool continuationMovedOn(RepeatMode modeBefore);

    const KeyCommands::KeyBinding* findBinding(char key, bool returnsAtOnce) const;
    void run(const KeyCommands::KeyBinding& binding, char key);

    KeyCommands& commands_;
    LoopEvents& events_;
    Collaborators the;
};

}  // namespace talv
