#pragma once
#include <cstdint>

#include "playback/skip_steps.h"
#include "playback/transport_events.h"
#include "playback/transport_state.h"
#include "state/player_state.h"

namespace talv {

class BigDigits;
class DriveCommands;
class KeyPanel;
class PlayPosition;
class PlayQueue;
class RepeatModes;

// Play, pause, stop and the skips. It owns the transport's flags, which
// its TransportState operations write.
class PlayControl : public TransportState {
public:
    // What it works with. Many, as it does two jobs: the transport (play,
    // pause, stop and their lights) and the skips with their target time.
    struct Collaborators {
        const PlayerState& state;
        DriveCommands& driveCommands;
        PlayPosition& playPosition;
        BigDigits& bigDigits;
        KeyPanel& keyPanel;
        RepeatModes& repeatModes;
        PlayQueue& playQueue;
    };
    PlayControl(TransportFlags& flags, TransportEvents& events, const Collaborators& uses)
        : TransportState(flags, uses.keyPanel), events_(events), state_(uses.state), driveCommands_(uses.driveCommands),
          playPosition_(uses.playPosition), bigDigits_(uses.bigDigits), keyPanel_(uses.keyPanel),
          repeatModes_(uses.repeatModes), playQueue_(uses.playQueue)
    {}

    // Written by the operations of the transport; everyone else reads it.
    int16_t targetTrack = 0;

    // The drive plays: the play and channel lights, and no longer counted
    // as stopped.
    void showPlaying();
    // The track a skip or a cue starts from.
    void setTargetTrack(int16_t track) { targetTrack = track; }

    void playOrContinue();
    void pauseOrRelease();
    void stopOrResume();
    // A track skip by one of its keys: back for < , ; and forward for the
    // others. True when it played from a track; the keys typed meanwhile
    // are then the caller's to drop.
    bool skipTrack(char key);
    // A time skip by its key: { and } a minute, [ and ] ten seconds.
    void skipTime(char key);
    void enterPause();
    // The drive stopped where it is, held in pause.
    void stopInPause();
    void leaveSpecialPlay();
    void leavePause();
    void stepTargetTrack(int step);
    // Plays from the target track to the last audio track.
    void playFromTargetTrack();
    // The disc time the drive reports, after a position read from the
    // whole disc's range.
    TargetTime startSkipFromPosition();
    // The target a step of a minute or of ten seconds from another leads
    // to, shown on the ruler and in a disc clock.
    TargetTime skipMinute(TargetTime from, int step);
    TargetTime skipTenSeconds(TargetTime from, int step);
    void playFromTarget(TargetTime target);
    void setMarkerColourByRepeatMode();

private:
    void clearTimeSkipIndicators();
    // What the skips read of the disc.
    SkipSpan skipSpan() const;
    // The first audio track after the data tracks the drive last stopped
    // just before; 0 when its last reported position is not there.
    int16_t audioTrackAfterDataReached() const;

    TransportEvents& events_;
    const PlayerState& state_;

    DriveCommands& driveCommands_;
    PlayPosition& playPosition_;
    BigDigits& bigDigits_;
    KeyPanel& keyPanel_;
    RepeatModes& repeatModes_;
    PlayQueue& playQueue_;
};

}  // namespace talv
