#pragma once
#include "state/channel_state.h"
#include "state/disc_state.h"
#include "state/drive_report.h"
#include "state/drive_list_state.h"
#include "state/input_state.h"
#include "state/loading_state.h"
#include "state/queue_state.h"
#include "state/repeat_state.h"
#include "state/request_record.h"
#include "state/screen_flags.h"
#include "state/settings.h"
#include "state/transport_flags.h"

namespace talv {

// The program-wide state as one whole, grouped by the subsystem that owns
// each group. `Player` holds it; each owner is handed its group and is the
// only one that writes it, through its operations; everyone else reads the
// whole through a const view.
struct PlayerState {
    InputState input;
    RequestRecord request;
    DriveReport report;
    DiscState disc;
    TransportFlags transport;
    DriveListState drives;
    QueueState queue;
    LoadingState loading;
    RepeatState repeat;
    KeyPanelFlags panel;
    ScreenColours colours;
    DrivePictureFlags picture;
    ChannelState channels;
    Settings settings;
};

} // namespace talv
