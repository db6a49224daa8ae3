#pragma once
#include "drives/loading_events.h"
#include <cstdint>

#include "platform/platform.h"
#include "state/player_state.h"

namespace talv {

class Display;
class DriveCommands;
class DrivePicture;
class IoctlQueries;
class KeyPanel;
class Keys;
class MessageLine;
class TransportState;

// The disc wait, eject, loading, the drive picture and the lock.
class DiscLoading {
public:
    // What it works with. Many, as it does two jobs: the disc's coming and
    // going (wait, eject, accept, lock) and the display that follows it
    // (the drive picture, the cleared disc display).
    struct Collaborators {
        const PlayerState& state;
        Platform& platform;
        Display& display;
        Keys& keys;
        IoctlQueries& ioctlQueries;
        DriveCommands& driveCommands;
        KeyPanel& keyPanel;
        MessageLine& messageLine;
        DrivePicture& drivePicture;
        TransportState& transport;
    };
    // It owns where the disc stands, and hands a drive key to the drive
    // selection by an event.
    DiscLoading(LoadingState& loading, LoadingEvents& events, const Collaborators& uses)
        : loading_(loading), events_(events), the(uses)
    {}

    void markDiscReady() { loading_.discReady = true; }
    // The disc must be read again: a reset drive.
    void markDiscUnread() { loading_.discReady = false; }
    // A drive switched to has no eject waiting.
    void dropPendingEject() { loading_.ejectPending = false; }
    void forgetInsertPicture() { loading_.insertPictureDrawn = false; }

    void waitForDisc();
    void checkDiscOnce();
    void showInsertDisc();
    void ejectDisc();
    void acceptDisc();
    void rejectDisc();
    // One second of waiting for a disc that spins up, after secondsWaited
    // seconds of it; false when there is nothing worth waiting for: no disc
    // behind a closed door, or a drive that has had its time. Esc ends the
    // program as in the disc wait; other keys are dropped.
    bool waitForSpinUp(int secondsWaited);
    void handleDiscKey();
    void clearDiscDisplay();
    void checkMediaChange();
    // The picture of the drive with its tray as the last status found it.
    void drawDrivePicture();
    void showTrayIn();
    // The tray line in the alert colour, as it blinks while an eject waits.
    void showTrayWaiting();
    void showTrayOut();
    // The door lock, shown on the eject cap in red (locked) or black.
    void lockDoor();
    void unlockDoor();

private:
    // Everything an eject does once the display is cleared; also used when
    // an unreadable disc is given back.
    void finishEject();
    void sendDoorLock(bool lock, int colour);
    // Esc: the door unlocked, the closing screen, the end.
    [[noreturn]] void leaveProgram();

    LoadingState& loading_;
    LoadingEvents& events_;
    Collaborators the;
};

}  // namespace talv
