#include "playback/slide_cue.h"

#include <algorithm>

#include "disc/play_position.h"
#include "input/keys.h"
#include "screen/big_digits.h"
#include "screen/colours.h"
#include "screen/key_panel.h"

namespace talv {

namespace {
// The scan codes of the arrows, as the second character of the key.
constexpr char RIGHT_ARROW = 'M';
constexpr char LEFT_ARROW = 'K';
constexpr char DOWN_ARROW = 'P';
constexpr char UP_ARROW = 'H';
constexpr int LAST_RULER_MINUTE = 79;
constexpr int MINUTE_DIGITS_COLUMN = 26;
// Frames of the silent play that moves the head where a seek is not used.
constexpr int16_t CUE_PLAY_FRAMES = 30;
}  // namespace

void SlideCue::slideCue()
{
    Keys& k = keys_;
    const InputState& input = state_.input;
    BigDigits& digits = bigDigits_;
    if (input.keyCommand.size() < 2) return;
    events_.cueTakesPlay();
    digits.setDiscMinutes(std::min<int16_t>(digits.discMinutes, LAST_RULER_MINUTE));
    for (;;) {
        // An ordinary key plays from the minute and is taken by it.
        if (input.keyCommand.size() < 2) {
            slideRelease();
            return;
        }
        const char key = input.keyCommand.back();
        k.setKeyCommand(key);
        if (key == RIGHT_ARROW) {
            const int16_t next = int16_t(state_.panel.shownRulerMinute + 1);
            digits.setRulerMinute(next > digits.discMinutes ? int16_t(0) : next);
        }
        if (key == LEFT_ARROW) {
            const int16_t before = int16_t(state_.panel.shownRulerMinute - 1);
            digits.setRulerMinute(before < 0 ? digits.discMinutes : before);
        }
        keyPanel_.redrawPositionMarker();
        digits.showDecimal(digits.rulerMinute, MINUTE_DIGITS_COLUMN);
        if (key == DOWN_ARROW) {
            slideRelease();
            return;
        }
        if (key == UP_ARROW) slidePreview();
        k.waitKey();
    }
}

void SlideCue::slideRelease()
{
    PlayPosition& position = playPosition_;
    keys_.clearKeyCommand();
    // The frame stays that of the disc's start, the end its lead-out.
    position.resetPlayRange();
    position.setPlayRangeStartSecond(bigDigits_.rulerMinute, 0);
    position.playRangeNow();
    position.readPosition();
    events_.cueTakesPlay();
}

void SlideCue::slidePreview()
{
    PlayPosition& position = playPosition_;
    const DiscState& disc = state_.disc;
    const int16_t minute = bigDigits_.rulerMinute;
    // The display shows the cue point until the drive reports again.
    PositionReport shown = state_.report.position;
    shown.discTime = {minute, 0, 0};
    shown.track = {};
    shown.index = {};
    shown.trackTime.minute = 0;
    events_.cuePointShown(shown);
    position.setPlayRangeStart({minute, 0, 0});
    keyPanel_.clearPlay();
    savedChannelMode = state_.channels.channelMode;
    if (disc.discHasData) position.seekToRangeStart();
    // An audio-only disc, or a drive that would not seek, is moved there by
    // a play too short to be heard, with both outputs silenced.
    if (protocol::requestFailed(state_.request.requestStatus) || (disc.discHasAudio && !disc.discHasData)) {
        savedChannelMode = state_.channels.channelMode;
        events_.silentCueStarting();
        position.setPlayRangeEnd({minute, 0, CUE_PLAY_FRAMES});
        position.playRangeNow();
        position.readPosition();
        events_.silentCueOver(savedChannelMode);
    }
    events_.cueHeld();
    bigDigits_.updatePositionDisplay();
    bigDigits_.setRulerMinute(minute);
}

}  // namespace talv
