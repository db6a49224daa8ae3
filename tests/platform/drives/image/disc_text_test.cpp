// The text a sheet gives its disc: title, performer and songwriter of the
// disc and of each track, from a cue sheet's fields (quoted or not,
// Latin-1 or UTF-8) and a TOC's first CD_TEXT language, and the same as
// libcdio reads it from the corpus's images.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/drives/image/cue_sheet.h"
#include "platform/drives/image/image_loader.h"
#include "platform/drives/image/image_text.h"
#include "platform/drives/image/toc_file.h"
#include "platform/drives/image/image_test_support.h"

using namespace talv;

namespace {

using namespace image_test;

enum class Format { Cue, Toc };

// A case whose want is {} expects an empty track list, not one blank entry per track, because the
// tracks are compared as a whole vector.
struct TextCase {
    const char* name;
    Format format;
    std::string sheet;
    DiscText want;
};

// Three tracks of ten seconds over one file.
const std::string CUE_TRACKS_AFTER_1 =
    "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n  TRACK 03 AUDIO\n    INDEX 01 00:20:00\n";

// The pieces are pasted in as they stand, so each must end in its own newline. Text for track 1
// and track 3 lands between TRACK and INDEX 01; track 2 has no slot for text, so its entry must
// come out blank under its own number.
std::string cue(const std::string& disc, const std::string& track1, const std::string& track3 = "")
{
    return disc + "FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n" + track1 +
           "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n  TRACK 03 AUDIO\n" + track3 +
           "    INDEX 01 00:20:00\n";
}

// Makes two tracks, not three as cue() does. The track text has to stand before FILE, where the
// format puts a track's CD_TEXT block. Both tracks together use the first 20 seconds of a.bin.
std::string toc(const std::string& disc, const std::string& track1)
{
    return "CD_DA\n" + disc + "TRACK AUDIO\n" + track1 +
           "FILE \"a.bin\" 0 00:10:00\nTRACK AUDIO\nFILE \"a.bin\" 00:10:00 00:10:00\n";
}

DiscText text(std::string title, std::string performer, std::string songwriter, std::vector<TrackText> tracks)
{
    return DiscText{std::move(title), std::move(performer), std::move(songwriter), std::move(tracks)};
}

// Latin-1 bytes grow to two in UTF-8: E9 becomes C3 A9. A lone B0 is no valid UTF-8, so in that
// case C3 and A9 are converted one by one, to C3 83 and C2 A9. In TOC strings the escapes are
// octal: \351 is 233 or E9, \326 is 214 or D6. The c of the German title is written \x63 because a
// plain c after \xA4 would be taken as another hex digit. Unquoted words are joined by single
// blanks, however many the sheet has.
const TextCase CASES[] = {
    {"cue, disc and tracks, quoted", Format::Cue,
     cue("TITLE \"The Album\"\nPERFORMER \"The Band\"\nSONGWRITER \"A Writer\"\n",
         "    TITLE \"First Song\"\n    PERFORMER \"Guest\"\n    SONGWRITER \"Other\"\n", "    TITLE \"Third\"\n"),
     text("The Album", "The Band", "A Writer",
          {{1, "First Song", "Guest", "Other"}, {2, "", "", ""}, {3, "Third", "", ""}})},
    {"cue, unquoted words", Format::Cue, cue("TITLE The  Album\nPERFORMER Band\n", "    TITLE One\n"),
     text("The Album", "Band", "", {{1, "One", "", ""}, {2, "", "", ""}, {3, "", "", ""}})},
    {"cue, blanks inside quotes kept", Format::Cue, cue("TITLE \"  two  blanks \"\n", ""),
     text("  two  blanks ", "", "", {{1, "", "", ""}, {2, "", "", ""}, {3, "", "", ""}})},
    {"cue, track text only", Format::Cue, cue("", "", "    PERFORMER \"Late\"\n"),
     text("", "", "", {{1, "", "", ""}, {2, "", "", ""}, {3, "", "Late", ""}})},
    {"cue, UTF-8", Format::Cue, cue("TITLE \"Caf\xC3\xA9 \xE2\x99\xAA\"\nPERFORMER \"Bj\xC3\xB6rk\"\n", ""),
     text("Caf\xC3\xA9 \xE2\x99\xAA", "Bj\xC3\xB6rk", "", {{1, "", "", ""}, {2, "", "", ""}, {3, "", "", ""}})},
    {"cue, Latin-1", Format::Cue, cue("TITLE \"Caf\xE9\"\nPERFORMER \"Bj\xF6rk\"\n", "    TITLE \"\xC0 la \xFE\"\n"),
     text("Caf\xC3\xA9", "Bj\xC3\xB6rk", "", {{1, "\xC3\x80 la \xC3\xBE", "", ""}, {2, "", "", ""}, {3, "", "", ""}})},
    // One Latin-1 byte anywhere makes the whole sheet Latin-1, the UTF-8-looking pair too.
    {"cue, Latin-1 elsewhere in the sheet", Format::Cue, cue("REM \xB0\nTITLE \"\xC3\xA9\"\n", ""),
     text("\xC3\x83\xC2\xA9", "", "", {{1, "", "", ""}, {2, "", "", ""}, {3, "", "", ""}})},
    {"cue, no text", Format::Cue, cue("REM nothing\n", ""), {}},
    {"toc, language 0", Format::Toc,
     toc("CD_TEXT {\n LANGUAGE_MAP { 0 : EN 1 : DE }\n LANGUAGE 0 { TITLE \"Nights\" PERFORMER \"Cats\" SONGWRITER "
         "\"Sw\" }\n"
         " LANGUAGE 1 { TITLE \"N\xC3\xA4\x63hte\" PERFORMER \"Katzen\" }\n}\n",
         "CD_TEXT { LANGUAGE 0 { TITLE \"Joy\" PERFORMER \"Felix\" } LANGUAGE 1 { TITLE \"Freude\" } }\n"),
     text("Nights", "Cats", "Sw", {{1, "Joy", "Felix", ""}, {2, "", "", ""}})},
    {"toc, language 0 after another", Format::Toc,
     toc("CD_TEXT { LANGUAGE 1 { TITLE \"Zwei\" } LANGUAGE 0 { TITLE \"Two\" } }\n",
         "CD_TEXT { LANGUAGE 1 { TITLE \"Nur deutsch\" } }\n"),
     text("Two", "", "", {{1, "", "", ""}, {2, "", "", ""}})},
    {"toc, other languages only", Format::Toc, toc("CD_TEXT { LANGUAGE 1 { TITLE \"Zwei\" } }\n", ""), {}},
    {"toc, Latin-1 escapes", Format::Toc,
     toc("CD_TEXT { LANGUAGE 0 { TITLE \"Caf\\351\" PERFORMER \"\\326l\" } }\n", ""),
     text("Caf\xC3\xA9", "\xC3\x96l", "", {{1, "", "", ""}, {2, "", "", ""}})},
    {"toc, UTF-8", Format::Toc, toc("CD_TEXT { LANGUAGE 0 { TITLE \"Caf\xC3\xA9\" } }\n", ""),
     text("Caf\xC3\xA9", "", "", {{1, "", "", ""}, {2, "", "", ""}})},
    {"toc, binary items are not text", Format::Toc,
     toc("CD_TEXT { LANGUAGE 0 { TITLE \"T\" GENRE { 0, 255, 65 } } }\n", ""),
     text("T", "", "", {{1, "", "", ""}, {2, "", "", ""}})},
};

TEST(DiscText, SheetsGiveTheirDiscAndTrackText)
{
    for (const TextCase& c : CASES) {
        SCOPED_TRACE(c.name);
        MemoryFiles files;
        // 2250 sectors are 30 seconds at 75 a second, so the cue sheet's third track, from
        // 00:20:00, gets its ten seconds. Only the size is given, since the memory file has no
        // contents.
        files.files["/m/a.bin"].bytes = 2250ull * AUDIO_FRAME_BYTES;
        ImageResult r = c.format == Format::Cue ? parseCueSheet(c.sheet, "/m/disc.cue", files)
                                                : parseTocFile(c.sheet, "/m/disc.toc", files);
        // Has to stop the test here, because the next line dereferences the image, which a refused
        // sheet does not give.
        ASSERT_TRUE(r) << r.error.text();
        DiscText got = discText(*r.image);
        EXPECT_EQ(got.title, c.want.title);
        EXPECT_EQ(got.performer, c.want.performer);
        EXPECT_EQ(got.songwriter, c.want.songwriter);
        // Compares track numbers as well as texts, and the count: a cue sheet with some text gives
        // three entries, one without any gives none.
        EXPECT_EQ(got.tracks, c.want.tracks);
        EXPECT_EQ(got.empty(), c.want.empty());
    }
}

// A UTF-16 sheet is text in UTF-8 once read, not Latin-1.
TEST(DiscText, Utf16SheetGivesUtf8Text)
{
    std::string utf8 = cue("TITLE \"Caf\xC3\xA9\"\n", "");
    // The byte order mark FF FE announces little-endian units, which is why the loop below writes
    // the low byte first.
    std::string utf16 = "\xFF\xFE";
    // A converter just wide enough for this sheet: ASCII bytes become one unit each, and C3 is the
    // one lead byte it knows.
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char16_t unit = c;
        // C3 carries the high bits C0 and the next byte its low six: A9 & 3F is 29, and C0 | 29 is
        // E9. The ++i consumes that second byte, so it is not written again as a unit of its own.
        if (c == 0xC3) unit = char16_t(0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        utf16 += char(unit & 0xFF);
        utf16 += char(unit >> 8);
    }
    MemoryFiles files;
    files.files["/m/a.bin"].bytes = 2250ull * AUDIO_FRAME_BYTES;
    ImageResult r = parseCueSheet(utf16, "/m/disc.cue", files);
    ASSERT_TRUE(r) << r.error.text();
    EXPECT_EQ(discText(*r.image).title, "Caf\xC3\xA9");
}

// libcdio's reading of the corpus images, as the corpus recorded it: lines
// "  tN FIELD: value" under "cdtext:" (t0 the disc), "cdtext: none" for none.
DiscText libcdioText(const fs::path& probe, const DiscImage& image)
{
    // A file that does not open gives no lines and thus an empty DiscText, which would look like a
    // disc without text; the caller checks that the probe exists first.
    std::ifstream in(probe);
    std::string line;
    DiscText text;
    bool inText = false;
    int languages = 0;
    // Captures the track number, the field name and the value, which may be empty. Lines with
    // other fields do not match and are passed over.
    const std::regex entry(R"(^\s+t(\d+) (TITLE|PERFORMER|SONGWRITER): (.*)$)");
    // Each track of the image gets an entry up front, with text or not, so that the list can equal
    // the one discText gives.
    for (const ImageTrack& t : image.tracks) text.tracks.push_back({t.number, "", "", ""});
    while (std::getline(in, line)) {
        // Follows the section by indentation: "cdtext:" opens it, a line with two blanks and
        // "language" starts the next language, and another line with fewer than four blanks closes
        // it. The count of languages is not reset.
        if (line.starts_with("cdtext:"))
            inText = line != "cdtext: none";
        else if (inText && line.starts_with("  language "))
            ++languages;
        else if (inText && !line.starts_with("    "))
            inText = false;
        std::smatch m;
        // With languages at 1, only entries under the first language heading are taken; those
        // before it or under a second one are skipped.
        if (!inText || languages != 1 || !std::regex_match(line, m, entry)) continue;
        int track = std::stoi(m[1]);
        std::string* field = nullptr;
        // Points field at the string to fill, in the disc's or a track's set of three, so the
        // value is assigned in one place below.
        auto pick = [&](std::string& title, std::string& performer, std::string& songwriter) {
            field = m[2] == "TITLE" ? &title : m[2] == "PERFORMER" ? &performer : &songwriter;
        };
        if (track == 0) pick(text.title, text.performer, text.songwriter);
        for (TrackText& t : text.tracks)
            if (t.number == track) pick(t.title, t.performer, t.songwriter);
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that returns DiscText. The check after it keeps the null pointer from being
        // written through.
        EXPECT_NE(field, nullptr) << "libcdio names track " << track << ", which the image does not have";
        if (!field) continue;
        *field = m[3];
    }
    // Blank track entries alone do not count as text. Without this step a disc with none would
    // return a list of blanks and differ from the empty result expected for it.
    if (text.title.empty() && text.performer.empty() && text.songwriter.empty()) {
        bool any = false;
        for (const TrackText& t : text.tracks)
            any = any || !t.title.empty() || !t.performer.empty() || !t.songwriter.empty();
        if (!any) return {};
    }
    return text;
}

TEST(DiscText, AgreesWithLibcdioOnTheCorpusImages)
{
    SKIP_WITHOUT_CORPUS();
    // The images libcdio reads whole (its TOC layouts are wrong in places,
    // its CD-Text is not); cdtext.toc's track has PERFORMER "Performer" too.
    for (const char* file :
         {"cdda.cue", "cdda_4_5.cue", "p1.cue", "cdtext.toc", "cdda.toc", "t1.toc", "isofs-m1.cue"}) {
        SCOPED_TRACE(file);
        ImageResult r = loadDiscImage((corpusDir() / "data" / file).string());
        ASSERT_TRUE(r) << r.error.text();
        // The probe's name keeps the sheet's extension: cdda.cue has cdda.cue.libcdio-api.txt, so
        // cdda.toc can have its own beside it.
        fs::path probe = corpusDir() / "debian12" / (std::string(file) + ".libcdio-api.txt");
        ASSERT_TRUE(fs::exists(probe)) << probe;
        // Takes the track numbers from the image under test, so a probe entry for a track the
        // image lacks is reported inside libcdioText.
        DiscText want = libcdioText(probe, *r.image);
        DiscText got = discText(*r.image);
        EXPECT_EQ(got.title, want.title);
        EXPECT_EQ(got.performer, want.performer);
        EXPECT_EQ(got.songwriter, want.songwriter);
        EXPECT_EQ(got.tracks, want.tracks);
    }
}

}  // namespace
