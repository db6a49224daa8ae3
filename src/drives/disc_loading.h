#pragma once
#include <cstdint>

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

private:
    Player& p;
};
