#include "disc/table_of_contents.h"

#include "core/player.h"

void TableOfContents::readDiscInfo() {}
void TableOfContents::readTrackInfo() {}
void TableOfContents::buildTrackTable() {}
void TableOfContents::showActivityDiamond() {}
void TableOfContents::hideActivityDiamond() {}
