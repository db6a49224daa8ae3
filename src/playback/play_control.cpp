/*
 * Carries out the play, pause, stop and skip keys. A key handler sets a play range or target
 * track, ends a pause or queue mode that stands in the way, and then asks the drive to play. The
 * paused and stopped flags are shared by the handlers and decide what the next key does; either
 * skip key pressed in a pause only releases it. Whether the drive plays is judged from the last
 * request status, so the skips read the position before they test it.
 */
#include "playback/play_control.h"

#include <algorithm>
#include <cstdlib>

#include "platform/dos/cd_time.h"

#include "device/drive_commands.h"
#include "disc/play_position.h"
#include "modes/play_queue.h"
#include "modes/repeat_modes.h"
#include "playback/continuation.h"
#include "screen/big_digits.h"
#include "screen/colours.h"
#include "screen/key_panel.h"

namespace talv {

namespace {
// The skip treats every other key as forward.
bool isBackSkipKey(char c) { return c == '<' || c == ',' || c == ';'; }
}  // namespace

void PlayControl::setMarkerColourByRepeatMode()
{
    switch (state_.repeat.repeatMode) {
    case RepeatMode::TrackRepeat: keyPanel_.setMarkerColour(Colours::lightMagentaColour); break;
    case RepeatMode::SectionRepeat: keyPanel_.setMarkerColour(Colours::lightCyanColour); break;
    default: keyPanel_.setMarkerColour(Colours::greenColour); break;
    }
}

// Does nothing until the disc is ready, or when it holds data and no audio. Otherwise it collects
// the state, lets continuation choose one case and carries that out.
void PlayControl::playOrContinue()
{
    const DiscState& disc = state_.disc;
    PlayPosition& position = playPosition_;
    if (!state_.loading.discReady) return;
    if (disc.discHasData && !disc.discHasAudio) return;
    bool idleAtLastTrack =
        !protocol::requestPlaying(state_.request.requestStatus) && disc.lastAudioTrack == bigDigits_.currentTrack;
    // The event goes out before the case is chosen, so the other values passed to continuation are
    // read after it, while idleAtLastTrack keeps its earlier value.
    if (idleAtLastTrack && state_.drives.continuousTwoDrive) events_.nextDriveWanted();
    switch (continuation({idleAtLastTrack, state_.drives.stopAtEnd, flags_.paused, state_.repeat.repeatMode,
                          state_.queue.queueOn, disc.discHasData})) {
    case Continuation::StopAtEnd:
        keyPanel_.lightStop();
        flags_.stopped = true;
        return;
    case Continuation::ReleasePause: pauseOrRelease(); return;
    case Continuation::RestartRepeat:
        if (repeatModes_.restartForRepeat()) leaveSpecialPlay();
        return;
    case Continuation::NextQueueTrack: {
        const QueuePlay next = playQueue_.nextQueueTrack();
        // When the queue turns, the repeat's begin moves to the queue's next track and its finish
        // stays.
        if (next.queueTurns) repeatModes_.setRepeatTracks(next.first, state_.repeat.repeatFinishTrack);
        position.playTrackRange(next.first, next.last);
        return;
    }
    case Continuation::PlayTrackRange: {
        repeatModes_.setRepeatTracks(disc.firstAudioTrack, disc.lastAudioTrack);
        // A play that ended at a data track goes on after it; the range
        // itself stays as it was for the next P.
        const int16_t after = audioTrackAfterDataReached();
        const int16_t first = position.trackRangeFirst();
        // With audio tracks 1 to 3, data track 4 and audio tracks 5 and 6, a play that stopped at
        // the end of 3 gives after = 5, so 5 to 6 plays. The range is then set back to 1 to 6,
        // because playing 5 to 6 would otherwise leave it narrowed. A result of 0, or one past the
        // range, falls through to the whole range.
        if (!protocol::requestPlaying(state_.request.requestStatus) && after > first &&
            after <= position.trackRangeLast()) {
            position.playTrackRange(after, position.trackRangeLast());
            position.setTrackRange(first, position.trackRangeLast());
            return;
        }
        position.playTrackRange();
        return;
    }
    case Continuation::PlayDisc: break;
    }
    position.resetPlayRange();
    position.playRangeNow();
    if (state_.report.model.type == 5) {
        // This drive can start far from where it was asked to; a reset
        // and a second request put it right.
        position.readPosition();
        // Only minutes are compared: asked for minute 0, a report of minute 1 passes and minute 2
        // brings the reset. The second play request follows in both cases.
        if (std::abs(position.playRange.start.minute - position.reportedDiscTime().minute) > 1) {
            events_.driveResetWanted();
        }
        position.playRangeNow();
    }
}

// Track repeat ends on both pausing and releasing. A pause stops the drive and keeps the place as
// the start of the play range; the release plays from that start.
void PlayControl::pauseOrRelease()
{
    RepeatModes& repeat = repeatModes_;
    PlayPosition& position = playPosition_;
    if (state_.repeat.repeatMode == RepeatMode::TrackRepeat) repeat.repeatModeToNormal();
    if (flags_.paused) {
        // Pausing reset the range and set only its start, so the section's finish must be put
        // back, or the play would not end at the mark.
        if (state_.repeat.repeatMode == RepeatMode::SectionRepeat) position.setPlayRangeEnd(position.sectionMarks.end);
        leaveSpecialPlay();
        position.playRangeNow();
        return;
    }
    // The position is read before the drive is stopped, so the start saved below is where it was
    // still playing.
    position.readPosition();
    stopInPause();
    position.resetPlayRange();
    position.setPlayRangeStart(position.reportedDiscTime());
}

// The stopped flag picks the half to run. If the resume request fails, the flag stays set and the
// next press tries to resume again. A press while stopped does nothing when the disc is not ready.
void PlayControl::stopOrResume()
{
    if (!flags_.stopped) {
        driveCommands_.stopAudio();
        events_.stoppedByKey();
        keyPanel_.lightStop();
        flags_.stopped = true;
    } else if (state_.loading.discReady) {
        events_.resumeComing();
        if (!driveCommands_.resumeAudio().failed()) showPlaying();
        playPosition_.waitForPlayStart();
    }
}

// Returns false only when the key released a pause instead of starting a track.
bool PlayControl::skipTrack(char key)
{
    const int step = isBackSkipKey(key) ? -1 : 1;
    KeyPanel& panel = keyPanel_;
    panel.clearPlay();
    if (step == -1)
        panel.lightTrackBack();
    else
        panel.lightTrackForward();
    if (flags_.paused) {
        playPosition_.waitForPlayStart();
        panel.clearTrackBack();
        panel.clearTrackForward();
        pauseOrRelease();
        return false;
    }
    playPosition_.readPosition();
    // An idle drive has no track to step from, so either direction starts the first audio track.
    if (!protocol::requestPlaying(state_.request.requestStatus)) {
        targetTrack = state_.disc.firstAudioTrack;
        playFromTargetTrack();
        return true;
    }
    const PositionReport& q = state_.report.position;
    targetTrack = q.track.value();
    // More than five seconds into a track, back goes to its own start.
    if (step == -1 && (q.trackTime.minute > 0 || q.trackTime.second > 5)) {
        playFromTargetTrack();
        return true;
    }
    stepTargetTrack(step);
    playFromTargetTrack();
    return true;
}

void PlayControl::stepTargetTrack(int step)
{
    targetTrack = nextAudioTrack(skipSpan(), targetTrack, step);
    bigDigits_.showDecimal(targetTrack, 6);
}

void PlayControl::playFromTargetTrack()
{
    PlayPosition& position = playPosition_;
    if (flags_.paused || state_.queue.queueOn) {
        leaveSpecialPlay();
    } else {
        if (state_.repeat.repeatMode == RepeatMode::Normal) {
            keyPanel_.setMarkerColour(Colours::greenColour);
            keyPanel_.redrawPositionMarker();
        }
    }
    position.playTrackRange(targetTrack, state_.disc.lastAudioTrack);
    keyPanel_.clearTrackBack();
    keyPanel_.clearTrackForward();
}

void PlayControl::clearTimeSkipIndicators()
{
    KeyPanel& panel = keyPanel_;
    panel.clearTenForward();
    panel.clearTenBack();
    panel.clearMinuteForward();
    panel.clearMinuteBack();
}

// The step is worked out and shown before the drive is asked to play. An unknown key lights
// nothing and, while playing, restarts from the reported minute and second.
void PlayControl::skipTime(char key)
{
    KeyPanel& panel = keyPanel_;
    switch (key) {
    case ']': panel.lightTenForward(); break;
    case '[': panel.lightTenBack(); break;
    case '}': panel.lightMinuteForward(); break;
    case '{': panel.lightMinuteBack(); break;
    default: break;
    }
    if (flags_.paused) {
        playPosition_.waitForPlayStart();
        clearTimeSkipIndicators();
        pauseOrRelease();
        return;
    }
    // This call must come before the status test below, because it reads the position. It also
    // resets the play range, so playFromTarget only has to set the start.
    TargetTime target = startSkipFromPosition();
    if (protocol::requestPlaying(state_.request.requestStatus)) {
        switch (key) {
        case '}': target = skipMinute(target, 60); break;
        case '{': target = skipMinute(target, -60); break;
        case ']': target = skipTenSeconds(target, 10); break;
        case '[': target = skipTenSeconds(target, -10); break;
        default: break;
        }
    } else {
        const MsfTime& start = playPosition_.row(state_.disc.firstAudioTrack).start;
        // When nothing is playing the step is dropped and play starts at the first audio track.
        target = {start.minute, start.second};
    }
    playFromTarget(target);
}

TargetTime PlayControl::startSkipFromPosition()
{
    playPosition_.resetPlayRange();
    playPosition_.readPosition();
    const MsfTime reported = playPosition_.reportedDiscTime();
    const TargetTime target{reported.minute, reported.second};
    // The ruler ends at minute 79; the target itself is not limited here.
    bigDigits_.setRulerMinute(std::min<int16_t>(target.minute, 79));
    keyPanel_.redrawPositionMarker();
    return target;
}

SkipSpan PlayControl::skipSpan() const
{
    const DiscState& disc = state_.disc;
    return {disc.trackTable, disc.firstAudioTrack, disc.lastAudioTrack, disc.discHasData, playPosition_.discSeconds};
}

// Finds where to go on when play was cut by a run of data tracks, looking only at tracks where
// data follows audio. It returns the first track after the run, which can be one past the last
// audio track, so the caller checks it against the range; 0 means the head is not near such a
// place.
int16_t PlayControl::audioTrackAfterDataReached() const
{
    const DiscState& disc = state_.disc;
    const PlayPosition& position = playPosition_;
    const int32_t reported = PlayPosition::msfToFrames(position.reportedDiscTime());
    for (int t = std::max<int>(disc.firstAudioTrack, 1) + 1; t <= disc.lastAudioTrack; ++t) {
        if (!hasDataBit(position.row(t).control) || hasDataBit(position.row(t - 1).control)) continue;
        // A play cut at this data track leaves the head just before it.
        int32_t before = PlayPosition::msfToFrames(position.row(t).start) - reported;
        // The head must be at most two seconds, 150 frames, before the data track. With the track
        // at 20:00:00, a head at 19:59:00 is 75 frames away and counts; at 19:57:00 it is 225 away
        // and does not, nor does a head past the start.
        if (before < 0 || before > 2 * int32_t(FRAMES_PER_SECOND)) continue;
        int after = t;
        while (after <= disc.lastAudioTrack && hasDataBit(position.row(after).control)) ++after;
        return int16_t(after);
    }
    return 0;
}

TargetTime PlayControl::skipTenSeconds(TargetTime from, int step)
{
    const TargetTime target = stepTargetSeconds(skipSpan(), from, step, 10, 10);
    bool discClock = bigDigits_.timeMode == TimeMode::DiscElapsed;
    if (discClock) {
        bigDigits_.showDecimal(target.second, 36);
    }
    // A step from 12:45 to 12:55 ends here, since the minute digits and the marker still hold;
    // 12:55 to 13:05 goes on to redraw them.
    if (target.minute == state_.panel.shownRulerMinute) return target;
    if (discClock) bigDigits_.drawDecimal(target.minute, 26);
    bigDigits_.setRulerMinute(std::min<int16_t>(target.minute, 79));
    keyPanel_.redrawPositionMarker();
    return target;
}

// Only the minute digits change here; the rest of the clock follows when playFromTarget updates
// the display.
TargetTime PlayControl::skipMinute(TargetTime from, int step)
{
    const TargetTime target = stepTargetSeconds(skipSpan(), from, step, 60, 15);
    bigDigits_.setRulerMinute(std::min<int16_t>(target.minute, 79));
    if (bigDigits_.timeMode == TimeMode::DiscElapsed) {
        bigDigits_.showDecimal(target.minute, 26);
    }
    keyPanel_.redrawPositionMarker();
    return target;
}

void PlayControl::playFromTarget(TargetTime target)
{
    PlayPosition& position = playPosition_;
    position.setPlayRangeStartSecond(target.minute, target.second);
    if (flags_.paused || state_.queue.queueOn) {
        leaveSpecialPlay();
    } else {
        setMarkerColourByRepeatMode();
        if (state_.repeat.repeatMode == RepeatMode::Normal) keyPanel_.redrawPositionMarker();
    }
    position.playRangeNow();
    clearTimeSkipIndicators();
    // Reading back after the play request replaces the digits drawn in advance with what the drive
    // reports.
    position.readPosition();
    bigDigits_.updatePositionDisplay();
}

void PlayControl::showPlaying()
{
    events_.playShown();
    flags_.stopped = false;
}

void PlayControl::stopInPause()
{
    driveCommands_.stopAudio();
    enterPause();
}

// Sets the flag and the light without touching the drive, so the drive has to be stopped
// beforehand, as stopInPause does.
void PlayControl::enterPause()
{
    flags_.paused = true;
    keyPanel_.lightPause();
}

void PlayControl::leaveSpecialPlay()
{
    // The queue call is a toggle, so it is made only while the queue is on; otherwise it would
    // switch queue mode on. With the queue on, leavePause is not called from here.
    if (state_.queue.queueOn)
        playQueue_.toggleQueueMode();
    else
        leavePause();
}

void PlayControl::leavePause()
{
    // The flag guards only the pause light. The prompt, colour and marker below are refreshed even
    // without a pause, as when a repeat restarts.
    if (flags_.paused) {
        keyPanel_.clearPause();
        flags_.paused = false;
    }
    keyPanel_.clearPromptField();
    setMarkerColourByRepeatMode();
    if (state_.panel.repeatPanel == RepeatPanel::TimePanel) keyPanel_.showMarkerCap();
    keyPanel_.redrawPositionMarker();
}

}  // namespace talv
