#pragma once
#include "drives/selection_events.h"
#include "state/player_state.h"
#include <cstdint>
#include <string>

namespace talv {

class DiscLoading;
class Display;
class DrivePicture;
class IoctlQueries;
class KeyPanel;
class Keys;
class Mscdex;

// How the probe of a drive ended: the drive was taken, or the user answered
// its power-on prompt with D and wants to choose another.
enum class ProbeEnd { Accepted, DriveWanted };

// The drive list, the probe of a drive, switching drives and play across
// drives.
class DriveSelection {
public:
    // What it works with: the keys and the prompt field for its questions,
    // the drive table and the drive's answers for the probe, the drive
    // picture and the disc loading that a switch redraws and checks. What
    // it draws of the list and says on the message line goes by events.
    struct Collaborators {
        const PlayerState& state;
        Display& display;
        Keys& keys;
        Mscdex& mscdex;
        IoctlQueries& ioctlQueries;
        KeyPanel& keyPanel;
        DrivePicture& drivePicture;
        DiscLoading& discLoading;
    };
    // It owns the drive list's options and the probe's count.
    DriveSelection(DriveListState& list, SelectionEvents& events, const Collaborators& uses)
        : list_(list), events_(events), the(uses)
    {}

    // Start-up probes its drives afresh.
    void resetProbeAttempts() { list_.probeAttempts = 0; }

    void selectDrive();
    // The drive list drawn as the drive table stands, in place of a repeat
    // panel.
    void showDriveList();
    void askDriveNumber();
    // Ends as the probe of the new drive ended.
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
    DriveListState& list_;
    SelectionEvents& events_;
    Collaborators the;
};

}  // namespace talv
