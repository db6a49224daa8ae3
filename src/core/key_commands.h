#pragma once
#include <span>
#include <string_view>

namespace talv {

// The commands the keys run. The main loop matches a key in the table below
// and calls its command; the player runs each one where the subsystems
// doing the work are, so the loop holds none of them.
class KeyCommands {
public:
    virtual void skipTime(char key) = 0;
    virtual void pauseOrRelease(char key) = 0;
    virtual void skipTrack(char key) = 0;
    virtual void replaySection(char key) = 0;
    virtual void setBeginMark(char key) = 0;
    virtual void setFinishMark(char key) = 0;
    virtual void cueTrackStart(char key) = 0;
    virtual void startShufflePlay(char key) = 0;
    virtual void walkTracks(char key) = 0;
    virtual void playOrContinue(char key) = 0;
    virtual void cycleRepeatMode(char key) = 0;
    virtual void toggleSectionRepeat(char key) = 0;
    virtual void openQueueMenu(char key) = 0;
    virtual void toggleQueueMode(char key) = 0;
    virtual void showDriveInfo(char key) = 0;
    virtual void toggleTrackScale(char key) = 0;
    virtual void cycleTimeMode(char key) = 0;
    virtual void changePaperColour(char key) = 0;
    virtual void cycleChannelMode(char key) = 0;
    virtual void toggleAddressingModeKey(char key) = 0;
    virtual void togglePlaySleep(char key) = 0;
    virtual void unlockDoor(char key) = 0;
    virtual void resetDriveWithBeep(char key) = 0;
    virtual void showCreditLine(char key) = 0;
    [[noreturn]] virtual void quit(char key) = 0;
    virtual void resetDriveAndReadDisc(char key) = 0;
    virtual void showHelpPage(char key) = 0;
    virtual void showTrackList(char key) = 0;
    virtual void stepVolume(char key) = 0;
    virtual void drawTrackDots(char key) = 0;
    virtual void askPlayOptions(char key) = 0;
    virtual void toggleErrorReport(char key) = 0;
    virtual void stopOrResume(char key) = 0;
    virtual void toggleChannelRestart(char key) = 0;
    virtual void enterStartTrack(char key) = 0;
    // A cursor key (a zero and its scan code): the slide along the ruler.
    virtual void slideAlongRuler() = 0;
    // The disc keys (accept, eject, another drive, Esc), tried before the
    // rest of the table; they fold the key to upper case and consume it
    // once done.
    virtual void handleDiscKey() = 0;

    // One entry of the key table.
    struct KeyBinding {
        std::string_view keys;              // the characters it answers
        void (KeyCommands::*handle)(char);  // called with the character
        // Matched on the key as typed, before the disc keys, and returns at
        // once; the others are matched after the disc keys folded the key to
        // upper case, and reach the common end.
        bool returnsAtOnce;
        bool clearsPlay;   // the play symbol goes out first
        bool flushesKeys;  // waiting keys are discarded after it
    };
    // The key table, in the order it is matched.
    static std::span<const KeyBinding> keyTable();

protected:
    ~KeyCommands() = default;
};

}  // namespace talv
