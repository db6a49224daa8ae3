#include "screen/big_digits.h"

#include "core/player.h"

void BigDigits::showIdleTime() {}
void BigDigits::showDiscTotals() {}
void BigDigits::updatePositionDisplay() {}
void BigDigits::cycleTimeMode() {}
void BigDigits::toggleTrackScale() {}
