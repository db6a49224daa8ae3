#include "drives/disc_loading.h"

#include "core/player.h"

void DiscLoading::waitForDisc() {}
void DiscLoading::checkDiscOnce() {}
void DiscLoading::showInsertDisc() {}
void DiscLoading::ejectDisc() {}
void DiscLoading::acceptDisc() {}
void DiscLoading::rejectDisc() {}
void DiscLoading::handleDiscKey() {}
void DiscLoading::clearDiscDisplay() {}
void DiscLoading::checkMediaChange() {}
void DiscLoading::drawDrivePicture() {}
void DiscLoading::eraseDrivePicture() {}
void DiscLoading::showTrayIn() {}
void DiscLoading::showTrayOut() {}
