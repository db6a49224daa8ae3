#pragma once
#include <cstdint>

namespace talv {

class Player;

// The disc wait, eject, loading, the drive picture and the lock.
class DiscLoading {
public:
    explicit DiscLoading(Player& player) : p(player) {}

    int16_t discReady = 0;
    int16_t ejectPending = 0;
    int16_t drivePictureShown = 0;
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
    void drawDrivePicture();
    void eraseDrivePicture();
    void showTrayIn();
    void showTrayOut();
    // The tray line of the drive picture in a colour on the grey face.
    void drawTrayLine(int colour);
    // The door lock, shown on the eject cap in red (locked) or black.
    void lockDoor();
    void unlockDoor();
    // Column L of the drive picture: on the right for the second drive only.
    int pictureColumn() const;

private:
    // Everything an eject does once the display is cleared; also used when
    // an unreadable disc is given back.
    void finishEject();
    void sendDoorLock(bool lock, int colour);

    Player& p;
};

} // namespace talv
