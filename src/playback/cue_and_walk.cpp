#include "playback/cue_and_walk.h"

#include "disc/play_position.h"
#include "input/keys.h"
#include "screen/big_digits.h"
#include "screen/colours.h"
#include "screen/key_panel.h"

namespace talv {

namespace {
// F9's string while no repeat panel is shown: here it moves the walk on.
const KeyCommand NEXT_TRACK_KEY = "'";
}  // namespace

void CueAndWalk::cueTrackStart()
{
    PlayPosition& position = playPosition_;
    if (state_.transport.paused) {
        events_.cueTakesPlay();
        position.playRangeNow();
        return;
    }
    position.readPosition();
    PositionReport shown = state_.report.position;
    const int16_t track = shown.track.value();
    position.resetPlayRange();
    const MsfTime start = position.row(track).start;
    position.setPlayRangeStart(start);
    // The clock shows the track start while the drive is held there.
    shown.discTime = start;
    shown.index = {};
    shown.trackTime.minute = 0;
    shown.trackTime.second = 0;
    events_.cuePointShown(shown);
    bigDigits_.updatePositionDisplay();
    if (state_.repeat.repeatMode == RepeatMode::SectionRepeat) events_.beginMarkCued(start);
    keyPanel_.clearPlay();
    position.seekToRangeStart();
    events_.trackStartCued(track);
    keys_.flushKeys();
}

void CueAndWalk::walkTracks()
{
    PlayPosition& position = playPosition_;
    events_.walkStarting();
    events_.cueTakesPlay();
    keyPanel_.setMarkerColour(Colours::lightBlueColour);
    keyPanel_.redrawPositionMarker();
    walkTrack = 1;
    walkSeconds = 17;
    for (;;) {
        position.playTrackRange(walkTrack, state_.disc.lastAudioTrack);
        // A drive that no longer plays has nothing left to sample: the walk
        // ends as after the last track.
        if (!walkSample()) return;
        if (state_.input.keyCommand == NEXT_TRACK_KEY) keys_.clearKeyCommand();
        // Any other key ends the walk; the track being sampled plays on.
        if (!state_.input.keyCommand.empty()) return;
        ++walkTrack;
        if (walkTrack > state_.disc.highestTrack) return;
    }
}

bool CueAndWalk::walkSample()
{
    // Timed by the drive's own track clock, not the time of day.
    for (;;) {
        if (!playPosition_.readPosition().playing()) return false;
        bigDigits_.updatePositionDisplay();
        playPosition_.waitForFrames(bigDigits_.framesUntilChange());
        keys_.readKeyCommand();
        if (!state_.input.keyCommand.empty()) return true;
        if (state_.report.position.trackTime.second > walkSeconds) return true;
    }
}

}  // namespace talv
