#include "playback/track_entry.h"

#include "core/player.h"

void TrackEntry::enterStartTrack() {}
