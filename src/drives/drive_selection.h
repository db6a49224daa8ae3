#pragma once
#include <cstdint>
#include <string>

#include "drives/drives_parts.h"

namespace talv {

// The drive list, the probe of a drive, switching drives and play across
// drives.
class DriveSelection {
public:
    explicit DriveSelection(const DrivesParts& parts) : the(parts) {}

    int16_t continuousTwoDrive = 0;
    int16_t playSixOnChanger = 0;
    int16_t stopAtEnd = 0;
    int16_t driveListShown = 0;
    int16_t keepDriveList = 0;
    int16_t probeAttempts = 0;

    void selectDrive();
    void showDriveList();
    void askDriveNumber();
    void switchDrive(int target);
    // The drive's status, model and capabilities, with the power-on prompt
    // for a drive that is not ready.
    void probeDrive();
    void promptPowerOn();
    void askPlayOptions();
    void continueOnNextDrive();

private:
    // One yes/no question on the prompt line; true for "Y".
    bool askYesNo(const char* question);
    DrivesParts the;
};

} // namespace talv
