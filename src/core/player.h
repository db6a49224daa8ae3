#pragma once
#include "core/key_commands.h"
#include "core/loop_events.h"
#include "core/main_loop.h"
#include "device/drive_commands.h"
#include "device/ioctl_queries.h"
#include "device/mscdex.h"
#include "disc/play_position.h"
#include "disc/table_of_contents.h"
#include "drives/disc_loading.h"
#include "drives/drive_selection.h"
#include "input/keys.h"
#include "modes/audio_channels.h"
#include "modes/configuration.h"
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
#include "screen/drive_list.h"
#include "screen/drive_picture.h"
#include "screen/key_panel.h"
#include "screen/message_line.h"
#include "screen/palette.h"
#include "screen/screens.h"
#include "state/player_state.h"

namespace talv {

// The whole player: it holds the program-wide state, creates one object per
// subsystem, layer by layer, hands each its own group of the state and the
// few others it works with, and wires the events that cross layers upward
// or would make two classes of one layer call each other. Nothing is
// global, so many players can run side by side.
class Player : private DeviceEvents,
               private DiscEvents,
               private TransportEvents,
               private QueueEvents,
               private LoadingEvents,
               private PollEvents,
               private CueEvents,
               private EntryEvents,
               private LoopEvents,
               private SelectionEvents,
               private RepeatEvents,
               private ReplayEvents,
               private KeyCommands {
public:
    explicit Player(Platform& platform);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Runs the program until it ends; returns its exit status.
    int run();

    Platform& platform;
    // The program-wide state; each subsystem below writes only its own group.
    PlayerState state;

    // CD device access.
    Mscdex mscdex{state.request, platform, deviceEvents()};
    IoctlQueries ioctlQueries{state.report, mscdex};
    DriveCommands driveCommands{mscdex, deviceEvents()};
    // Display and keyboard.
    Display display{platform};
    Keys keys{state.input, platform};
    // The clock first: the key panel draws from what it shows.
    BigDigits bigDigits{display, state.colours, keyPanel, state.disc, playPosition, ioctlQueries};
    KeyPanel keyPanel{state.panel, display, state.colours, bigDigits};
    MessageLine messageLine{display, state.panel};
    Palette palette{display, messageLine};
    Screens screens{display, state.colours, messageLine, ioctlQueries};
    DrivePicture drivePicture{state.picture, display, mscdex, state.disc};
    DriveList driveList{state.panel, display, screens, keyPanel, mscdex, ioctlQueries};
    // Disc model.
    TableOfContents tableOfContents{state.disc, mscdex, driveCommands, discEvents()};
    PlayPosition playPosition{platform, mscdex, ioctlQueries, driveCommands, state.disc, discEvents()};
    // Play modes.
    Configuration configuration{state.settings, mscdex, palette};
    AudioChannels audioChannels{state.channels, state,        platform,      display,      keyPanel,
                                messageLine,    ioctlQueries, driveCommands, playPosition, configuration};
    RepeatModes repeatModes{state.repeat, repeatEvents(), {state, display, keyPanel, screens, playPosition}};
    PlayQueue playQueue{state.queue, queueEvents(), {state, display, keys, keyPanel, trackEntry, platform}};
    ShufflePlay shufflePlay{{state, playQueue}};
    SectionReplay sectionReplay{replayEvents(), {state, display, playPosition}};
    // Playback control.
    PlayControl playControl{state.transport,
                            transportEvents(),
                            {state, driveCommands, playPosition, bigDigits, keyPanel, repeatModes, playQueue}};
    TrackEntry trackEntry{entryEvents(), {state, display, keys, playPosition, keyPanel}};
    SlideCue slideCue{cueEvents(), {state, keys, playPosition, bigDigits, keyPanel}};
    CueAndWalk cueAndWalk{cueEvents(), {state, keys, playPosition, bigDigits, keyPanel}};
    DiscPoll discPoll{pollEvents(), {state, display, ioctlQueries, tableOfContents, playPosition, discLoading}};
    // Drives and discs.
    DriveSelection driveSelection{state.drives,
                                  selectionEvents(),
                                  {state, display, keys, mscdex, ioctlQueries, keyPanel, drivePicture, discLoading}};
    DiscLoading discLoading{state.loading,
                            loadingEvents(),
                            {state, platform, display, keys, ioctlQueries, driveCommands, keyPanel, messageLine,
                             drivePicture, playControl}};
    // Program core.
    MainLoop mainLoop{keyCommands(), loopEvents(), {state, platform, keys, ioctlQueries, playPosition}};

    // Everything between the program's start and the first pass of the main
    // loop, and the screens that end the program early: the settings, the
    // screens, the drives and the first disc. Ends the program (by throwing
    // ProgramEnd) when there is no redirector or the user gives up.
    void startUp();
    void initialise();
    // The help page behind, then the main screen.
    void drawStartScreens();
    void drawMainScreen();

    // The * key: the addressing mode, and a line that names it.
    void toggleAddressingMode();

private:
    void startUpSequence();
    ProbeEnd findDrives();
    [[noreturn]] void showMscdexMissing();
    [[noreturn]] void showMscdexTooOld();
    [[noreturn]] void showExitScreen();

    DeviceEvents& deviceEvents() { return *this; }
    DiscEvents& discEvents() { return *this; }
    TransportEvents& transportEvents() { return *this; }
    QueueEvents& queueEvents() { return *this; }
    LoadingEvents& loadingEvents() { return *this; }
    PollEvents& pollEvents() { return *this; }
    CueEvents& cueEvents() { return *this; }
    EntryEvents& entryEvents() { return *this; }
    LoopEvents& loopEvents() { return *this; }
    SelectionEvents& selectionEvents() { return *this; }
    RepeatEvents& repeatEvents() { return *this; }
    ReplayEvents& replayEvents() { return *this; }
    KeyCommands& keyCommands() { return *this; }
    // A failed request shows its error line; a stop puts the play symbol
    // out, and the disc read notes it.
    void requestFailed(const FailedRequest& failure) override;
    void audioStopped() override;
    void readFault() override;
    // What the disc model's events show: the activity mark, the play and
    // channel lights, the beep, the Q-mode marks (not while a repeat is on),
    // and the keys typed while a play starts discarded.
    void discInfoAsked() override;
    void driveBusy() override;
    void driveIdle() override;
    bool activityMarkWanted() const override;
    void tracksKnown() override;
    void rangeRefused() override;
    void playing() override;
    void otherReport(int adr) override;
    void playStartWaiting() override;
    // Continuous two-drive play takes the next drive.
    void nextDriveWanted() override;
    // The play light, and the reset a drive that started astray needs.
    void playShown() override;
    void driveResetWanted() override;
    // The stop key unlocks the door, and a resume locks it again.
    void stoppedByKey() override;
    void resumeComing() override;
    // A drive reset waited out, with a line that says so and a beep.
    void waitResetEnd();
    // What the queue leaves or opens in a pause, the transport ends; queue
    // mode on sets the repeat mode back; the queue's label takes the message
    // line and the repeat panel away.
    void queueModeLeft() override;
    void queueModeEntered() override;
    void menuOpenedInPause() override;
    void queueLabelComing() override;
    // A cue point stands in the drive's report until it reports again.
    void cuePointShown(const PositionReport& shown) override;
    // The transport leaves its special play for the cue, and holds the drive
    // paused at the cue point (stopped there, at a track's start).
    void cueTakesPlay() override;
    void cueHeld() override;
    void trackStartCued(int16_t track) override;
    // The cue's begin mark and the walk's start go to the repeat modes.
    void beginMarkCued(const MsfTime& start) override;
    void walkStarting() override;
    // The slide's silent play mutes the channels, and puts their mode back.
    void silentCueStarting() override;
    void silentCueOver(ChannelMode restored) override;
    // The tracks typed become the repeat's and are shown in its panel.
    void tracksTyped(int16_t begin, int16_t finish) override;
    void typedTracksShown() override;
    // A disc found sets the repeat mode back; a new disc sets the queue, the
    // pause and the ruler's marker back; its audio tracks are the repeat's.
    void discFound() override;
    void newDiscComing() override;
    void audioTracksRead() override;
    // The disc's range set puts the ruler's marker green at its start.
    void discRangeSet() override;
    // The drive answering for a new disc gets the channel setting it missed.
    void driveAnswers() override;
    // A disc to check is asked for on the message line.
    void discToCheck() override;
    // The clock shows the idle time, the disc's totals, and the activity
    // diamond out when the drive does not answer for the disc.
    void discTotalsCleared() override;
    void discUnanswered() override;
    void discLengthRead(int16_t minutes) override;
    // What the main loop finds: the play symbol out, the stop lit, the key
    // legend hidden by a typed key (not by P), the play light and the clock
    // kept up while the drive plays.
    void playEnded() override;
    // A drive without a disc ready has the disc loading wait for one; a
    // disc not read yet is polled.
    void discNotReady() override;
    void discUnread() override;
    void stopFound() override;
    void keyToHandle() override;
    int32_t playFollowed() override;
    // A new track's title from the disc's CD-Text on the message line,
    // where it stands until the next message; nothing for a disc without.
    void announceTrack();
    // The track whose title the message line was last given, and its disc.
    int announcedTrack_ = -1;
    int announcedDisc_ = -1;
    // The drive list releases a pause as it opens; the drive left takes its
    // stop with it, and the drive chosen gets its own read attempts.
    void listOpenedInPause() override;
    void driveLeft() override;
    void driveChosen() override;
    // The drive list drawn, with the repeat panel taken away first if up.
    void driveListChanged() override;
    // The list left for a ready disc takes the panel's place back with it.
    void listLeftOverDisc() override;
    // The channel indicator for the drive probed; a drive switched to
    // starts in stereo.
    void driveIdentified() override;
    void driveSwitched(bool taken) override;
    // The drive selection's messages: no audio, the power-on prompt and its
    // answer, the legend gone with a play option's answer.
    void noAudioSupport() override;
    void powerPromptShown() override;
    void powerPromptAnswered() override;
    void playOptionAnswered() override;
    // The repeat panel gone withdraws play-sleep and clears the message
    // line, as the section bar's row wanted blank does; the soft keys without
    // it give the channel indicator its key back and F9 the walk's, and a
    // panel takes F9 and F10.
    void repeatPanelGone() override;
    void barRowCleared() override;
    void softKeysFreed() override;
    void softKeysTaken() override;
    // Play-sleep withdrawn clears its line; it stops the drive as it begins;
    // after its wait a changed disc is noticed.
    void playSleepWithdrawn() override;
    void sleepStarting() override;
    void sleepOver() override;
    // A drive key in the disc wait opens the drive list; the disc wait ends
    // queue mode; a disc gone takes the position shown and its kinds with
    // it and leaves its digit box empty; Esc there, or at the power-on
    // prompt, ends the program through the closing screen.
    void driveKeyTyped() override;
    void discWaitInQueueMode() override;
    void discGone() override;
    void programLeft() override;
    // The eject asked puts the activity mark out.
    void ejectAsked() override;
    // The disc display cleared or a disc awaited ends the repeat; the first
    // takes the repeat panel away too, unless the drive list is kept.
    void discCleared() override;
    void discAwaited() override;
    // What each key does, with the subsystems that do it.
    void skipTime(char key) override;
    void pauseOrRelease(char key) override;
    void skipTrack(char key) override;
    void replaySection(char key) override;
    void setBeginMark(char key) override;
    void setFinishMark(char key) override;
    void cueTrackStart(char key) override;
    void startShufflePlay(char key) override;
    void walkTracks(char key) override;
    void playOrContinue(char key) override;
    void cycleRepeatMode(char key) override;
    void toggleSectionRepeat(char key) override;
    void openQueueMenu(char key) override;
    void toggleQueueMode(char key) override;
    void showDriveInfo(char key) override;
    void toggleTrackScale(char key) override;
    void cycleTimeMode(char key) override;
    void changePaperColour(char key) override;
    void cycleChannelMode(char key) override;
    void toggleAddressingModeKey(char key) override;
    void togglePlaySleep(char key) override;
    void unlockDoor(char key) override;
    void resetDriveWithBeep(char key) override;
    void showCreditLine(char key) override;
    [[noreturn]] void quit(char key) override;
    void resetDriveAndReadDisc(char key) override;
    void showHelpPage(char key) override;
    void showTrackList(char key) override;
    void stepVolume(char key) override;
    void drawTrackDots(char key) override;
    void askPlayOptions(char key) override;
    void toggleErrorReport(char key) override;
    void stopOrResume(char key) override;
    void toggleChannelRestart(char key) override;
    void enterStartTrack(char key) override;
    void slideAlongRuler() override;
    void handleDiscKey() override;
};

}  // namespace talv

// The program's entry names the player without the namespace.
using talv::Player;
