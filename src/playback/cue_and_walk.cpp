#include "playback/cue_and_walk.h"

#include "device/drive_commands.h"
#include "device/ioctl_queries.h"
#include "disc/play_position.h"
#include "disc/table_of_contents.h"
#include "modes/repeat_modes.h"
#include "playback/play_control.h"
#include "screen/big_digits.h"
#include "screen/colours.h"
#include "screen/key_panel.h"
#include "screen/keys.h"
#include "screen/message_line.h"

namespace talv {

void CueAndWalk::cueTrackStart()
{
    using namespace protocol::block;
    PlayPosition& position = playPosition_;
    PlayControl& control = playControl_;
    if (control.paused) {
        control.leaveSpecialPlay();
        position.playRangeNow();
        return;
    }
    position.readPosition();
    auto& q = ioctlQueries_.qChannel;
    control.targetTrack = BigDigits::bcdToDecimal(q[Q_TRACK]);
    position.resetPlayRange();
    const MsfTime start = position.row(control.targetTrack).start;
    position.playRange.start = start;
    // The clock shows the track start while the drive is held there.
    q[Q_DISC_MINUTE] = start.minute;
    q[Q_DISC_SECOND] = start.second;
    q[Q_DISC_FRAME] = start.frame;
    q[Q_INDEX] = 0;
    q[Q_TRACK_MINUTE] = 0;
    q[Q_TRACK_SECOND] = 0;
    bigDigits_.updatePositionDisplay();
    if (repeatModes_.repeatMode == RepeatMode::SectionRepeat) {
        position.sectionMarks.start = start;
        if (keyPanel_.repeatPanel == RepeatPanel::TimePanel) repeatModes_.showSectionMarks();
    }
    keyPanel_.clearPlay();
    position.seekToRangeStart();
    driveCommands_.stopAudio();
    control.enterPause();
    keys_.flushKeys();
}

// Not built yet: the walk through the tracks.
void CueAndWalk::walkTracks() {}
void CueAndWalk::walkSample() {}

} // namespace talv
