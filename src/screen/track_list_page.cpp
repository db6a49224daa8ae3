/*
 * Builds the track list as pages of plain text and then shows them one after another. Disc and
 * track texts arrive as UTF-8 and are turned into code-page characters before they are placed, so
 * columns count screen cells and not bytes. Building touches no screen. Showing borrows the page
 * that holds the help text, and therefore has to redraw that text before it returns.
 */
#include "screen/track_list_page.h"

#include <cstdio>

#include "input/keys.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_cp437.h"
#include "screen/colours.h"
#include "screen/display.h"
#include "screen/screens.h"

namespace talv {

namespace {

// Columns (from 1) of the list's fields; the title and the performer share
// what the numbers leave of the 80.
constexpr size_t TITLE_COLUMN = 27;
constexpr size_t TITLE_WIDTH = 31;
// One blank column parts the two fields: the title takes 27 to 57, the performer starts at 59 and
// has 22 columns up to 80.
constexpr size_t PERFORMER_COLUMN = TITLE_COLUMN + TITLE_WIDTH + 1;
constexpr size_t PERFORMER_WIDTH = 80 - PERFORMER_COLUMN + 1;

// The next character of UTF-8 text, or U+FFFD for a byte that starts none.
char32_t nextCharacter(const std::string& text, size_t& at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    // The count of continuation bytes, by lead byte. 0xC0, 0xC1 and stray continuation bytes get
    // -1; leads from 0xF5 up fall into the 2 case and are turned away by the next test.
    int more = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (more < 0 || lead >= 0xF5) return U'\uFFFD';
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three more bytes.
    // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        // The byte that breaks a sequence is not consumed, so it is read next as a character of
        // its own.
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return U'\uFFFD';
        c = (c << 6) | (byte(at++) & 0x3F);
    }
    return c;
}

// Minutes are not folded into hours: 3725 seconds gives 62:05.
std::string minutesAndSeconds(int seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

// TEXT written into ROW from COLUMN (from 1), the row filled with blanks
// up to it.
void putAt(std::string& row, size_t column, const std::string& text)
{
    // Only a short row is padded; a longer one is overwritten from COLUMN on. COLUMN must be at
    // least 1, as the subtraction is unsigned.
    if (row.size() < column - 1) row.resize(column - 1, ' ');
    row.replace(column - 1, text.size(), text);
}

std::string discHeading(const DiscText& text)
{
    std::string heading = cp437Text(text.title, 76);
    const std::string performer = cp437Text(text.performer, 76);
    if (!heading.empty() && !performer.empty()) heading += " / ";
    heading += performer;
    return heading.empty() ? "Tracks" : heading;
}

std::string entryRow(const TrackListEntry& track, const DiscText& text)
{
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, "  %2d     %s   %s", track.number,
                  minutesAndSeconds(track.startSeconds).c_str(), minutesAndSeconds(track.lengthSeconds).c_str());
    std::string row = numbers;
    const TrackText* own = text.track(track.number);
    std::string title = own ? own->title : "";
    // The mark counts towards the title's width, leaving 24 of the 31 characters for the title
    // itself.
    if (track.data) title = title.empty() ? "(data)" : "(data) " + title;
    if (!title.empty()) putAt(row, TITLE_COLUMN, cp437Text(title, TITLE_WIDTH));
    // A track's own performer only where it is not the disc's.
    if (own && !own->performer.empty() && own->performer != text.performer)
        putAt(row, PERFORMER_COLUMN, cp437Text(own->performer, PERFORMER_WIDTH));
    return row;
}

} // namespace

std::string cp437Text(const std::string& utf8, size_t width)
{
    std::string shown;
    for (size_t at = 0; at < utf8.size() && shown.size() < width;) {
        const char32_t c = nextCharacter(utf8, at);
        if (c < 0x20 || c == 0x7F) {
            shown += ' ';
            continue;
        }
        const std::optional<uint8_t> code = c < 0x80 ? std::optional<uint8_t>(uint8_t(c)) : unicodeToCp437(c);
        // A mapped code below 0x20 also becomes '?', so no control code gets into a row.
        shown += code && *code >= 0x20 ? char(*code) : '?';
    }
    return shown;
}

std::vector<TrackListPage> trackListPages(const DiscText& text, const std::vector<TrackListEntry>& tracks,
                                          int discSeconds)
{
    const size_t perPage = TRACK_LIST_ENTRIES_PER_PAGE;
    // Rounds up: 20 tracks give (20 + 19) / 20 = 1 page, 21 give 2. An empty list still gets one
    // page for the heading and totals.
    const size_t count = tracks.empty() ? 1 : (tracks.size() + perPage - 1) / perPage;
    std::vector<TrackListPage> pages(count);
    char totals[48];
    std::snprintf(totals, sizeof totals, "  %zu track%s, %s", tracks.size(), tracks.size() == 1 ? "" : "s",
                  minutesAndSeconds(discSeconds).c_str());
    for (size_t p = 0; p < count; ++p) {
        TrackListPage& page = pages[p];
        page[0] = "  " + discHeading(text);
        page[2] = "  Track  Start   Length";
        if (text.hasText()) {
            putAt(page[2], TITLE_COLUMN, "Title");
            putAt(page[2], PERFORMER_COLUMN, "Performer");
        }
        for (size_t i = 0; i < perPage && p * perPage + i < tracks.size(); ++i)
            page[3 + i] = entryRow(tracks[p * perPage + i], text);
        page[24] = totals;
        putAt(page[24], 52, p + 1 < count ? "Any key: more tracks" : "Any key: back");
    }
    return pages;
}

void showTrackList(Display& display, Screens& screens, Platform& platform, const std::vector<TrackListPage>& pages)
{
    for (const TrackListPage& page : pages) {
        // Draws on page 1 with page 0 in view, so a page appears only when it is complete.
        display.selectPages(1, 0);
        display.setColour(Colours::inkAttribute, Colours::paperAttribute);
        display.clearScreen();
        for (int row = 0; row < TRACK_LIST_ROWS - 1; ++row) display.printLine(page[size_t(row)]);
        // The last row without a line end: it would scroll the page.
        display.printText(page[TRACK_LIST_ROWS - 1]);
        display.selectPages(1, 1);
        while (!platform.keyPending()) platform.waitForKey(Platform::FOREVER);
        // The key is looked at before it is read, so one that ends the program is still waiting
        // for the caller.
        if (Keys::endsProgram(platform.peekKey())) break;
        platform.readKey();
    }
    // Reached after a break too; it also sets drawing and viewing back to page 0.
    screens.drawHelpPageBehind();
}

} // namespace talv
