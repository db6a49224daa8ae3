#pragma once
#include <cstdint>
#include <string>

namespace talv {

class Player;

// The drive list, switching drives, the drive model and play across drives.
class DriveSelection {
public:
    explicit DriveSelection(Player& player) : p(player) {}

    int16_t continuousTwoDrive = 0;
    int16_t playSixOnChanger = 0;
    int16_t stopAtEnd = 0;
    int16_t driveListShown = 0;
    int16_t keepDriveList = 0;

    void selectDrive();
    void showDriveList();
    void askDriveNumber();
    void switchDrive(int target);
    void askPlayOptions();
    void continueOnNextDrive();

private:
    // One yes/no question on the prompt line; true for "Y".
    bool askYesNo(const char* question);
    Player& p;
};

} // namespace talv
