#pragma once
#include <cstdint>

#include "drives/drives_parts.h"

namespace talv {

// The disc wait, eject, loading, the drive picture and the lock.
class DiscLoading {
public:
    explicit DiscLoading(const DrivesParts& parts) : the(parts) {}

    int16_t discReady = 0;
    int16_t ejectPending = 0;
    int16_t insertPictureDrawn = 0;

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

    DrivesParts the;
};

} // namespace talv
