#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "modes/repeat_modes.h"
#include "platform/platform.h"
#include "state/player_state.h"

namespace talv {

class AudioChannels;
class BigDigits;
class CueAndWalk;
class DiscLoading;
class DiscPoll;
class Display;
class DriveCommands;
class DriveSelection;
class IoctlQueries;
class KeyPanel;
class Keys;
class MessageLine;
class Mscdex;
class Palette;
class PlayControl;
class PlayPosition;
class PlayQueue;
class RepeatModes;
class Screens;
class SectionReplay;
class ShufflePlay;
class SlideCue;
class TrackEntry;

// The main loop and the key dispatcher.
class MainLoop {
public:
    // What it works with: nearly everything, as the key table hands each key
    // to the subsystem doing the work. The key handlers are a second job that
    // could become a dispatcher of its own, leaving the loop the few it polls.
    struct Collaborators {
        const PlayerState& state;
        Platform& platform;
        Display& display;
        Keys& keys;
        Mscdex& mscdex;
        IoctlQueries& ioctlQueries;
        DriveCommands& driveCommands;
        PlayPosition& playPosition;
        BigDigits& bigDigits;
        KeyPanel& keyPanel;
        MessageLine& messageLine;
        Palette& palette;
        Screens& screens;
        RepeatModes& repeatModes;
        PlayQueue& playQueue;
        ShufflePlay& shufflePlay;
        SectionReplay& sectionReplay;
        AudioChannels& audioChannels;
        PlayControl& playControl;
        TrackEntry& trackEntry;
        SlideCue& slideCue;
        CueAndWalk& cueAndWalk;
        DiscPoll& discPoll;
        DriveSelection& driveSelection;
        DiscLoading& discLoading;
    };
    explicit MainLoop(const Collaborators& uses) : the(uses) {}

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
    // The * key: the addressing mode and a line that names it.
    void toggleAddressingMode();

    // One entry of the key table.
    struct KeyBinding {
        std::string_view keys;           // the characters it answers
        void (MainLoop::*handle)(char);  // called with the character
        // Matched on the key as typed, before the disc keys, and returns at
        // once; the others are matched after the disc keys folded the key to
        // upper case, and reach the common end.
        bool returnsAtOnce;
        bool clearsPlay;   // the play symbol goes out first
        bool flushesKeys;  // waiting keys are discarded after it
    };
    // The key table, in the order it is matched.
    static std::span<const KeyBinding> keyTable();

private:
    void skipTime(char key);
    void pauseOrRelease(char key);
    void skipTrack(char key);
    void replaySection(char key);
    void setBeginMark(char key);
    void setFinishMark(char key);
    void cueTrackStart(char key);
    void startShufflePlay(char key);
    void walkTracks(char key);
    void playOrContinue(char key);
    void cycleRepeatMode(char key);
    void toggleSectionRepeat(char key);
    void openQueueMenu(char key);
    void toggleQueueMode(char key);
    void showDriveInfo(char key);
    void toggleTrackScale(char key);
    void cycleTimeMode(char key);
    void changePaperColour(char key);
    void cycleChannelMode(char key);
    void toggleAddressingModeKey(char key);
    void togglePlaySleep(char key);
    void unlockDoor(char key);
    void resetDriveWithBeep(char key);
    void showCreditLine(char key);
    [[noreturn]] void quit(char key);
    void resetDriveAndReadDisc(char key);
    void showHelpPage(char key);
    void drawTrackDots(char key);
    void askPlayOptions(char key);
    void toggleErrorReport(char key);
    void stopOrResume(char key);
    void toggleChannelRestart(char key);
    void enterStartTrack(char key);

    // The drive plays, or a disc was read: the automatic play may come again.
    void releaseAutomaticPlay();
    // After a refused automatic play: whether the next one would ask for
    // something else (a section pass toward its limit, the queue's next
    // entry), so that it is not held.
    bool continuationMovedOn(RepeatMode modeBefore);

    const KeyBinding* findBinding(char key, bool returnsAtOnce) const;
    void run(const KeyBinding& binding, char key);

    Collaborators the;
};

} // namespace talv
