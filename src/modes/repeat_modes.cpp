#include "modes/repeat_modes.h"

#include "core/player.h"

namespace talv {

void RepeatModes::cycleRepeatMode() {}
void RepeatModes::toggleSectionRepeat() {}
void RepeatModes::setBeginMark() {}
void RepeatModes::setFinishMark() {}
void RepeatModes::removeRepeatPanel() {}
void RepeatModes::redrawPanel() {}
void RepeatModes::restartForRepeat() {}

} // namespace talv
