/*
 * Checks how a disc's track list is laid out as text, with no screen or player involved.
 * trackListPages turns the disc's text, the track entries and a total in seconds into pages of
 * rows indexed from 0, so row 24 is the footer, and long texts are cut to keep a row within 80
 * columns. cp437Text turns UTF-8 into one byte per screen cell, which is why row lengths can be
 * counted in bytes.
 */
#include "screen/track_list_page.h"

#include <gtest/gtest.h>

namespace talv {
namespace {

// Entries hold number, start and length in seconds, and the data flag. Starts are 2, 202, 402 and
// so on, so track 2 shows 03:22 and 03:20.
std::vector<TrackListEntry> tracks(int count)
{
    std::vector<TrackListEntry> list;
    for (int n = 1; n <= count; ++n) list.push_back({n, 2 + (n - 1) * 200, 200, false});
    return list;
}

TEST(TrackListPage, ADiscWithoutTextListsNumbersStartsAndLengths)
{
    std::vector<TrackListEntry> list = {{1, 2, 245, false}, {2, 247, 3601, false}, {3, 3848, 62, true}};
    const std::vector<TrackListPage> pages = trackListPages(DiscText{}, list, 3912);
    ASSERT_EQ(pages.size(), 1u);
    const TrackListPage& page = pages[0];
    EXPECT_EQ(page[0], "  Tracks");
    EXPECT_EQ(page[1], "");
    EXPECT_EQ(page[2], "  Track  Start   Length");
    EXPECT_EQ(page[3], "   1     00:02   04:05");
    // Minutes past 59 stay minutes, as the player's clock counts them.
    EXPECT_EQ(page[4], "   2     04:07   60:01");
    EXPECT_EQ(page[5], "   3     64:08   01:02    (data)");
    EXPECT_EQ(page[6], "");
    // The total is the one passed in: 3912 s is 65:12, while the lengths add up to 3908.
    EXPECT_EQ(page[24].substr(0, 20), "  3 tracks, 65:12   ");
    EXPECT_EQ(page[24].substr(51), "Any key: back");
}

TEST(TrackListPage, TheDiscsTextHeadsThePageAndTheTracksTextStandsBesideThem)
{
    DiscText text;
    text.title = "Live at the Hall";
    text.performer = "The Band";
    text.tracks = {{1, "Opening", "The Band", ""}, {2, "", "", ""}, {3, "Guest Song", "A Guest", ""}};
    const TrackListPage page = trackListPages(text, tracks(3), 600)[0];
    EXPECT_EQ(page[0], "  Live at the Hall / The Band");
    EXPECT_EQ(page[2], "  Track  Start   Length   Title                           Performer");
    // The disc's own performer is not said again on every track.
    EXPECT_EQ(page[3], "   1     00:02   03:20    Opening");
    EXPECT_EQ(page[4], "   2     03:22   03:20");
    EXPECT_EQ(page[5], "   3     06:42   03:20    Guest Song                      A Guest");

    struct Case {
        std::string title, performer, heading;
    } cases[] = {
        {"Only a Title", "", "  Only a Title"},
        {"", "Only a Performer", "  Only a Performer"},
        {"", "", "  Tracks"},
    };
    // An empty title or performer takes the slash with it. A track's own title does not serve as a
    // heading, so the last case still says Tracks.
    for (const Case& c : cases) {
        DiscText disc;
        disc.title = c.title;
        disc.performer = c.performer;
        disc.tracks = {{1, "x", "", ""}};
        EXPECT_EQ(trackListPages(disc, tracks(1), 200)[0][0], c.heading) << c.title << c.performer;
    }
}

TEST(TrackListPage, LongListsAndLongTextsKeepToThePage)
{
    DiscText text;
    text.title = std::string(200, 'T');
    for (int n = 1; n <= 99; ++n) text.tracks.push_back({n, std::string(100, 'a'), std::string(100, 'p'), ""});
    const std::vector<TrackListPage> pages = trackListPages(text, tracks(99), 99 * 200);
    ASSERT_EQ(pages.size(), 5u);  // 20 tracks a page
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const std::string& row : pages[p]) EXPECT_LE(row.size(), 80u);
        EXPECT_EQ(pages[p][24].substr(51), p + 1 < pages.size() ? "Any key: more tracks" : "Any key: back");
    }
    EXPECT_EQ(pages[1][3].substr(0, 4), "  21");
    // 99 tracks fill four pages of 20 and leave 19: track 81 is on row 3, track 99 on row 3 + 18,
    // and the row after it is blank.
    EXPECT_EQ(pages[4][3 + 18].substr(0, 4), "  99");
    EXPECT_EQ(pages[4][3 + 19], "");
    EXPECT_EQ(pages[0][3].size(), 80u);
    // The performer starts at index 58, which leaves 80 - 58 = 22 of its 100 characters.
    EXPECT_EQ(pages[0][3].substr(58), std::string(22, 'p'));
    // No tracks at all still gives a page to look at.
    EXPECT_EQ(trackListPages(DiscText{}, {}, 0).size(), 1u);
}

TEST(TrackListPage, TextInTheScreensCodePage)
{
    struct Case {
        std::string utf8;
        // A limit in converted characters, not a field to fill: with width 20, a two-character
        // result stays two bytes long.
        size_t width;
        std::string shown;
    } cases[] = {
        {"Caf\xC3\xA9 \xC3\x84rger", 20, "Caf\x82 \x8Erger"},  // é and Ä are in the code page
        {"\xE6\x97\xA5\xE6\x9C\xAC", 20, "??"},                // a character it has not
        {"a\tb\x7F" "c", 20, "a b c"},                         // control characters are blanks
        {"ab\xFF" "c\xC3", 20, "ab?c?"},                       // bytes that are not UTF-8
        {"\xC2\xBD \xE2\x99\xAA", 5, "\xAB ?"},                  // a glyph of the page, and one below its blank
        {"abcdef", 3, "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437Text(c.utf8, c.width), c.shown) << c.utf8;
}

} // namespace
} // namespace talv
