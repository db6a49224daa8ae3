#include "screen/key_panel.h"

#include "core/player.h"

void KeyPanel::drawKeyPanel() {}
void KeyPanel::clearPlay() {}
void KeyPanel::lightStop() {}
void KeyPanel::clearStop() {}
void KeyPanel::lightEject() {}
void KeyPanel::clearEject() {}
void KeyPanel::lightPause() {}
void KeyPanel::clearPause() {}
void KeyPanel::showRepeatKeys() {}
void KeyPanel::colourDiscLine() {}
void KeyPanel::lightRulerMinutes() {}
void KeyPanel::redrawPositionMarker() {}
void KeyPanel::moveScaleMark() {}
