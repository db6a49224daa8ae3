#pragma once
#include "state/screen_flags.h"

namespace talv {

class Display;
class IoctlQueries;
class KeyPanel;
class Mscdex;
class Screens;

// The drive list in the right box: the drive numbers, the current drive's
// letter and model, and a mark per drive in the colour of its state.
class DriveList {
public:
    DriveList(const KeyPanelFlags& panel, Display& display, Screens& screens, KeyPanel& keyPanel,
              const Mscdex& mscdex, const IoctlQueries& ioctlQueries)
        : panel_(panel), display_(display), screens_(screens), keyPanel_(keyPanel), mscdex_(mscdex),
          ioctlQueries_(ioctlQueries)
    {
    }

    // The list as the drive table stands; its box and numbers only when it
    // does not stand yet.
    void draw();

private:
    const KeyPanelFlags& panel_;
    Display& display_;
    Screens& screens_;
    KeyPanel& keyPanel_;
    const Mscdex& mscdex_;
    const IoctlQueries& ioctlQueries_;
};

}  // namespace talv
