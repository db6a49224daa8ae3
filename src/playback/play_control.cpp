#include "playback/play_control.h"

#include <cstdlib>
#include <algorithm>

#include "core/player.h"

namespace talv {

namespace {
bool isForwardSkipKey(char c) { return c == '>' || c == '.' || c == '\''; }
bool isBackSkipKey(char c) { return c == '<' || c == ',' || c == ';'; }
} // namespace

char PlayControl::keyHandled() const
{
    const KeyCommand& key = p.keys.keyCommand;
    return key.size() == 1 ? key[0] : '\0';
}

void PlayControl::setMarkerColourByRepeatMode()
{
    switch (p.repeat.repeatMode) {
    case TrackRepeat: p.colours.positionMarkerColour = Colours::lightMagentaColour; break;
    case SectionRepeat: p.colours.positionMarkerColour = Colours::lightCyanColour; break;
    default: p.colours.positionMarkerColour = Colours::greenColour; break;
    }
}

void PlayControl::playOrContinue()
{
    TableOfContents& disc = p.disc;
    PlayPosition& position = p.position;
    DriveSelection& drives = p.drives;
    if (!p.loading.discReady) return;
    if (disc.discHasData && !disc.discHasAudio) return;
    bool idleAtLastTrack = !protocol::requestPlaying(p.device.requestStatus) && disc.lastAudioTrack == p.digits.currentTrack;
    if (idleAtLastTrack && drives.continuousTwoDrive) drives.continueOnNextDrive();
    if (idleAtLastTrack && drives.stopAtEnd) {
        p.panel.lightStop();
        stopped = YES;
        return;
    }
    if (paused) {
        pauseOrRelease();
        return;
    }
    if (p.repeat.repeatMode == TrackRepeat || p.repeat.repeatMode == SectionRepeat) {
        p.repeat.restartForRepeat();
        return;
    }
    if (p.queue.queueOn) {
        p.queue.nextQueueTrack();
        position.playTrackRange();
        return;
    }
    if (disc.discHasData) {
        p.repeat.repeatBeginTrack = disc.firstAudioTrack;
        p.repeat.repeatFinishTrack = disc.lastAudioTrack;
        position.playTrackRange();
        return;
    }
    position.resetPlayRange();
    position.playRangeNow();
    if (p.queries.driveModel.type == 5) {
        // This drive can start far from where it was asked to; a reset
        // and a second request put it right.
        position.readPosition();
        if (std::abs(position.playRange.start.minute - position.reportedDiscTime().minute) > 1) {
            p.commands.resetDrive();
            p.poll.waitResetEnd();
        }
        position.playRangeNow();
    }
}

void PlayControl::pauseOrRelease()
{
    RepeatModes& repeat = p.repeat;
    PlayPosition& position = p.position;
    if (repeat.repeatMode == TrackRepeat) repeat.repeatMode = Normal;
    if (paused) {
        if (repeat.repeatMode == SectionRepeat) position.playRange.end = position.sectionMarks.end;
        leaveSpecialPlay();
        position.playRangeNow();
        return;
    }
    position.readPosition();
    p.commands.stopAudio();
    enterPause();
    position.resetPlayRange();
    position.playRange.start = position.reportedDiscTime();
}

void PlayControl::stopOrResume()
{
    if (stopped != YES) {
        p.commands.stopAudio();
        p.loading.unlockDoor();
        p.panel.lightStop();
        stopped = YES;
    } else if (p.loading.discReady) {
        p.loading.lockDoor();
        if (!p.commands.resumeAudio().failed()) p.channels.showPlaying();
        p.position.waitForPlayStart();
    }
}

void PlayControl::skipTrack()
{
    KeyPanel& panel = p.panel;
    panel.clearPlay();
    if (skipStep == -1)
        panel.lightTrackBack();
    else
        panel.lightTrackForward();
    if (paused) {
        p.position.waitForPlayStart();
        panel.clearTrackBack();
        panel.clearTrackForward();
        pauseOrRelease();
        return;
    }
    p.position.readPosition();
    if (!protocol::requestPlaying(p.device.requestStatus)) {
        targetTrack = p.disc.firstAudioTrack;
        playFromTargetTrack();
        return;
    }
    using namespace protocol::block;
    const auto& q = p.queries.qChannel;
    targetTrack = p.digits.bcdToDecimal(q[Q_TRACK]);
    // More than five seconds into a track, back goes to its own start.
    if (skipStep == -1 && (q[Q_TRACK_MINUTE] > 0 || q[Q_TRACK_SECOND] > 5)) {
        playFromTargetTrack();
        return;
    }
    char key = keyHandled();
    if (isForwardSkipKey(key)) {
        skipStep = 1;
        stepTargetTrack();
    } else if (isBackSkipKey(key)) {
        skipStep = -1;
        stepTargetTrack();
    }
    playFromTargetTrack();
    skipStep = 1;
}

void PlayControl::stepTargetTrack()
{
    TableOfContents& disc = p.disc;
    targetTrack = int16_t(targetTrack + skipStep);
    if (targetTrack > disc.lastAudioTrack) targetTrack = disc.firstAudioTrack;
    if (targetTrack < disc.firstAudioTrack) targetTrack = disc.lastAudioTrack;
    p.display.setColour(p.colours.digitColour, Colours::backColour);
    p.digits.drawDecimal(targetTrack, 6);
}

void PlayControl::playFromTargetTrack()
{
    PlayPosition& position = p.position;
    position.trackRangeFirst = targetTrack;
    position.trackRangeLast = p.disc.lastAudioTrack;
    if (paused || p.queue.queueOn) {
        leaveSpecialPlay();
    } else {
        if (p.repeat.repeatMode == Normal) {
            p.colours.positionMarkerColour = Colours::greenColour;
            p.panel.redrawPositionMarker();
        }
        paused = 0;
    }
    position.playTrackRange();
    p.panel.clearTrackBack();
    p.panel.clearTrackForward();
    p.keys.flushKeys();
}

void PlayControl::clearTimeSkipIndicators()
{
    KeyPanel& panel = p.panel;
    panel.clearTenForward();
    panel.clearTenBack();
    panel.clearMinuteForward();
    panel.clearMinuteBack();
}

void PlayControl::skipTime()
{
    KeyPanel& panel = p.panel;
    char key = keyHandled();
    switch (key) {
    case ']': panel.lightTenForward(); break;
    case '[': panel.lightTenBack(); break;
    case '}': panel.lightMinuteForward(); break;
    case '{': panel.lightMinuteBack(); break;
    default: break;
    }
    if (paused) {
        p.position.waitForPlayStart();
        clearTimeSkipIndicators();
        pauseOrRelease();
        return;
    }
    startSkipFromPosition();
    if (protocol::requestPlaying(p.device.requestStatus)) {
        switch (key) {
        case '}': skipStep = 60; skipMinute(); break;
        case '{': skipStep = -60; skipMinute(); break;
        case ']': skipStep = 10; skipTenSeconds(); break;
        case '[': skipStep = -10; skipTenSeconds(); break;
        default: break;
        }
    } else {
        const MsfTime& start = p.position.row(p.disc.firstAudioTrack).start;
        targetMinute = start.minute;
        targetSecond = start.second;
    }
    playFromTarget();
}

void PlayControl::startSkipFromPosition()
{
    p.position.resetPlayRange();
    p.position.readPosition();
    MsfTime reported = p.position.reportedDiscTime();
    targetMinute = reported.minute;
    targetSecond = reported.second;
    targetSeconds = int16_t(60 * targetMinute + targetSecond);
    p.digits.rulerMinute = std::min<int16_t>(targetMinute, 79);
    p.panel.redrawPositionMarker();
}

void PlayControl::stepTargetSeconds(int16_t firstAllowed, int16_t backFromEnd)
{
    // A step before the first allowed second wraps to near the end of the
    // disc; a step past the end wraps to its second second.
    int16_t discSeconds = p.position.discSeconds;
    targetSeconds = int16_t(targetSeconds + skipStep);
    if (targetSeconds < firstAllowed) targetSeconds = int16_t(discSeconds - backFromEnd);
    if (targetSeconds > discSeconds) targetSeconds = 1;
    targetMinute = int16_t(targetSeconds / 60);
    targetSecond = int16_t(targetSeconds % 60);
}

void PlayControl::skipTenSeconds()
{
    stepTargetSeconds(10, 10);
    bool discClock = p.digits.timeMode == 2;
    if (discClock) {
        p.display.setColour(p.colours.digitColour, Colours::backColour);
        p.digits.drawDecimal(targetSecond, 36);
    }
    if (targetMinute == p.panel.shownRulerMinute) return;
    if (discClock) p.digits.drawDecimal(targetMinute, 26);
    p.digits.rulerMinute = std::min<int16_t>(targetMinute, 79);
    p.panel.redrawPositionMarker();
}

void PlayControl::skipMinute()
{
    stepTargetSeconds(60, 15);
    p.digits.rulerMinute = std::min<int16_t>(targetMinute, 79);
    if (p.digits.timeMode == 2) {
        p.display.setColour(p.colours.digitColour, Colours::backColour);
        p.digits.drawDecimal(targetMinute, 26);
    }
    p.panel.redrawPositionMarker();
}

void PlayControl::playFromTarget()
{
    PlayPosition& position = p.position;
    position.playRange.start.minute = targetMinute;
    position.playRange.start.second = targetSecond;
    if (paused || p.queue.queueOn) {
        leaveSpecialPlay();
    } else if (p.repeat.repeatMode == SectionRepeat) {
        p.colours.positionMarkerColour = Colours::lightCyanColour;
    } else if (p.repeat.repeatMode == TrackRepeat) {
        p.colours.positionMarkerColour = Colours::lightMagentaColour;
    } else {
        p.colours.positionMarkerColour = Colours::greenColour;
        p.panel.redrawPositionMarker();
        paused = 0;
    }
    position.playRangeNow();
    clearTimeSkipIndicators();
    position.readPosition();
    p.digits.updatePositionDisplay();
}

void PlayControl::enterPause()
{
    paused = 1;
    p.panel.lightPause();
}

void PlayControl::leaveSpecialPlay()
{
    if (p.queue.queueOn)
        p.queue.toggleQueueMode();
    else
        leavePause();
}

void PlayControl::leavePause()
{
    if (paused) {
        p.panel.clearPause();
        paused = 0;
    }
    clearPromptField();
    setMarkerColourByRepeatMode();
    if (p.repeat.repeatPanel == TimePanel) {
        p.display.setColour(p.colours.positionMarkerColour, Colours::textColour);
        p.display.placeCursor(INDICATOR_ROW, 57);
        p.display.printLine(MARKER_GLYPH);
    }
    p.panel.redrawPositionMarker();
}

void PlayControl::clearPromptField()
{
    Display& d = p.display;
    d.setColour(p.colours.digitColour, Colours::backColour);
    d.printAt(INDICATOR_ROW - 3, 24, spaces(20));
    d.placeCursor(INDICATOR_ROW - 3, 24);
}

} // namespace talv
