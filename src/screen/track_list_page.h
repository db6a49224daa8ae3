#pragma once
// The track list (key N): the disc's tracks with their starts and lengths,
// and the titles and performers its CD-Text gives, as whole pages of text
// in the screen's code page.
#include <array>
#include <string>
#include <vector>

#include "platform/dos/disc_text.h"

namespace talv {

class Display;
class Platform;
class Screens;

// One track as the list shows it; times in whole seconds.
struct TrackListEntry {
    int number = 0;
    int startSeconds = 0;
    int lengthSeconds = 0;
    bool data = false;
};

inline constexpr int TRACK_LIST_ROWS = 25;
inline constexpr int TRACK_LIST_ENTRIES_PER_PAGE = 20;

// Rows 1 to 25 of one page, each at most 80 code-page-437 characters.
using TrackListPage = std::array<std::string, TRACK_LIST_ROWS>;

// The pages of the list, 20 tracks to a page, at least one page. A disc
// without CD-Text gets numbers, starts and lengths only.
std::vector<TrackListPage> trackListPages(const DiscText& text, const std::vector<TrackListEntry>& tracks,
                                          int discSeconds);

// UTF-8 text in the code page: a character it has not is '?', a control
// character a blank, and the result is cut to WIDTH characters.
std::string cp437Text(const std::string& utf8, size_t width);

// Shows the pages in turn on the screen's second page, each until a key,
// which is discarded; a key that ends the program stays to be read and ends
// the list. The main screen comes back as it was, and the help page, which
// the list drew over, is drawn again behind it.
void showTrackList(Display& display, Screens& screens, Platform& platform, const std::vector<TrackListPage>& pages);

} // namespace talv
