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
    // Not paused any more, and the pause symbol out.
    void endPause();

    DrivesParts the;
};

} // namespace talv
