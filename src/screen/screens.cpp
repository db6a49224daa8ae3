#include "screen/screens.h"

#include "core/player.h"

void Screens::drawStartScreens() {}
void Screens::drawHelpPage() {}
void Screens::drawMainScreen() {}
void Screens::drawDigitBox() {}
void Screens::drawTotalsBox() {}
void Screens::drawPanelFrame() {}
void Screens::showHelpPage() {}
void Screens::showDriveInfo() {}
void Screens::showCreditLine() {}
void Screens::drawInfoBox(int, int) {}
