#pragma once
#include <cstdint>
#include <string>

#include "drives/drives_parts.h"

namespace talv {

// How the probe of a drive ended: the drive was taken, or the user answered
// its power-on prompt with D and wants to choose another.
enum class ProbeEnd { Accepted, DriveWanted };

// The drive list, the probe of a drive, switching drives and play across
// drives.
class DriveSelection {
public:
    explicit DriveSelection(const DrivesParts& parts) : the(parts) {}

    bool continuousTwoDrive = false;
    bool playSixOnChanger = false;
    bool stopAtEnd = false;
    bool driveListShown = false;
    bool keepDriveList = false;
    int16_t probeAttempts = 0;

    void selectDrive();
    void showDriveList();
    void askDriveNumber();
    // Ends as the probe of the new drive ended; its channels are set only
    // when the drive was taken.
    ProbeEnd switchDrive(int target);
    // The drive's status, model and capabilities, with the power-on prompt
    // for a drive that is not ready.
    ProbeEnd probeDrive();
    void promptPowerOn();
    void askPlayOptions();
    void continueOnNextDrive();

private:
    // One yes/no question on the prompt line; true for "Y".
    bool askYesNo(const char* question);
    DrivesParts the;
};

} // namespace talv
