#include "drives/drive_selection.h"

#include "core/player.h"

void DriveSelection::selectDrive() {}
void DriveSelection::showDriveList() {}
void DriveSelection::readDriveModel() {}
void DriveSelection::askPlayOptions() {}
