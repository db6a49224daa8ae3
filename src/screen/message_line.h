#pragma once
#include <cstdint>

#include "device/mscdex.h"
#include "state/screen_flags.h"

namespace talv {

class Display;

// The message line on row 2 and the function-key legend on row 12.
class MessageLine {
public:
    MessageLine(Display& display, const KeyPanelFlags& panel) : display_(display), panel_(panel) {}

    bool legendShown = false;

    void clearStatusLine();
    // The diagnostic line of a failed request, for up to four seconds.
    void showRequestError(const FailedRequest& failure);
    // The disc could not be read about `minute`:`second` of the disc time,
    // for up to four seconds.
    void showReadFault(int minute, int second);
    // The sound output of the drive went away, for up to four seconds.
    void showSoundLost();
    // The disc waits to be taken out or accepted: the line asks to check it.
    void showCheckDisc();
    // The driver cannot play audio: said with a beep, for up to four seconds.
    void showNoAudioSupport();
    // The drive is being reset: said with a beep, until the line is cleared.
    void showResetWait();
    // The drive cannot set its outputs' channels or volumes: said with a
    // beep, for up to four seconds.
    void showNoChannelControl();
    // The prompt to switch a drive on, with a beep, over all the line held.
    void showPowerPrompt();
    void holdStatusLine();
    void showKeyLegend();
    void hideKeyLegend();
    // Cursor to row 2, column 5 in text colours, as most messages start.
    void startMessage();

private:
    Display& display_;
    const KeyPanelFlags& panel_;
};

} // namespace talv
