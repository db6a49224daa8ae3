#pragma once
#include <cstdint>

namespace talv {

// The play options asked with the drive list, and the probe's count.
// Written by the drive selection; read by the transport's continuation.
struct DriveListState {
    // At the end of the last track the play goes on in the next drive.
    bool continuousTwoDrive = false;
    // The next drive may be any of a changer's six, not only the second.
    bool playSixOnChanger = false;
    // At the end of the disc the player stops instead of playing it again.
    bool stopAtEnd = false;
    // Probes of a drive that did not answer, since start-up.
    int16_t probeAttempts = 0;
};

} // namespace talv
