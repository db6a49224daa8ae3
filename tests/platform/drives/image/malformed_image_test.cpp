// Malformed sheets are refused with their line, never a crash, a hang or
// an exception; the reader turns vanished and short files into errors.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/drives/image/cue_sheet.h"
#include "platform/drives/image/image_loader.h"
#include "platform/drives/image/image_reader.h"
#include "platform/drives/image/toc_file.h"
#include "platform/drives/image/image_test_support.h"

using namespace talv;

namespace {

using namespace image_test;
using namespace std::string_literals;

// A folder in memory holding a 302-sector raw file under every name the cases use.
MemoryFiles filesFor(const std::vector<std::string>& names)
{
    // 302 sectors are 710304 bytes or 00:04:02, so the last frame that can be read is 00:04:01.
    // The limits in the cases below are built on this length.
    MemoryFiles files;
    for (const std::string& n : names) files.files["/disc/" + n].bytes = 302ull * AUDIO_FRAME_BYTES;
    return files;
}

// The extension of the name picks the parser: ".toc" the TOC one, anything else the cue one. The
// sheet itself need not exist as a file, since its text is passed in.
ImageResult parse(const std::string& name, const std::string& text, MemoryFiles& files)
{
    std::string path = "/disc/" + name;
    return fs::path(name).extension() == ".toc" ? parseTocFile(text, path, files) : parseCueSheet(text, path, files);
}

// The message is a part to be found in the error's text, not the whole of it, while the line must
// match exactly.
struct Rejected {
    const char* file;
    int line;
    const char* message;
};

// gen_malformed.py's sheets, which libcdio opens into nonsense or crashes on.
const Rejected CORPUS_MALFORMED[] = {
    {"many.cue", 153, "lies before the index above it"},  // its times wrap long before its track numbers
    {"long.cue", 3, "line longer than 8192 bytes"},
    {"idxfirst.cue", 2, "INDEX before any TRACK"},
    {"empty.cue", 1, "no FILE"},
    {"notrack.cue", 1, "FILE \"notrack.bin\" has no TRACK or INDEX"},
    {"noindex.cue", 2, "track 1 has no INDEX 01"},
    {"huge.cue", 5, "bad time \"99999:00:00\""},
    {"backwards.cue", 5, "lies before the index above it"},
    {"empty.toc", 1, "no TRACK"},
    {"trackonly.toc", 1, "track 1 holds no data"},
    {"many.toc", 200, "more than 99 tracks"},
};

TEST(MalformedImages, TheCorpusMalformedSheetsAreRefusedOnTheirLine)
{
    SKIP_WITHOUT_CORPUS();
    fs::path folder = corpusDir() / "synthetic" / "malformed";
    // The raw files have to be there, or a sheet could be refused for a missing FILE before its
    // own mistake is reached.
    MemoryFiles files = filesFor({"many.bin", "long.bin", "idxfirst.bin", "empty.bin", "notrack.bin", "noindex.bin",
                                  "huge.bin", "backwards.bin"});
    for (const Rejected& c : CORPUS_MALFORMED) {
        ImageResult r = parse(c.file, readText(folder / c.file), files);
        ASSERT_FALSE(r) << c.file;
        EXPECT_EQ(r.error.line, c.line) << r.error.text();
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.text();
    }
    // A 3000-byte title is long but fits a disc's CD-Text: it is read.
    MemoryFiles longTitle = filesFor({"longtitle.bin"});
    ImageResult r = parse("longtitle.cue", readText(folder / "longtitle.cue"), longTitle);
    ASSERT_TRUE(r) << r.error.text();
    EXPECT_EQ(*r.image->tracks[0].cdText.field("TITLE"), std::string(3000, 'B'));
}

std::string cueOfTracks(int count, bool wrapNumbers)
{
    std::string text = "FILE \"a.bin\" BINARY\n";
    for (int i = 0; i < count; ++i) {
        // Starts again at 01 after 99, the way a sheet with two-digit numbers might: i = 98 gives
        // 99 and i = 99 gives 1. That reaches the check on order instead of the one on range.
        int number = wrapNumbers ? i % 99 + 1 : i + 1;
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 00:%02d:%02d\n", number, i / 75, i % 75);
        text += line;
    }
    return text;
}

std::string tocOfTracks(int count)
{
    std::string text = "CD_DA\n";
    for (int i = 0; i < count; ++i) text += "TRACK AUDIO\nFILE \"a.bin\" 0 00:00:01\n";
    return text;
}

// A disc holds 99 tracks at most; the hundredth is refused where it starts.
TEST(MalformedImages, NinetyNineTracksAreReadAndTheHundredthRefused)
{
    MemoryFiles files = filesFor({"a.bin"});
    ImageResult cue99 = parse("a.cue", cueOfTracks(99, false), files);
    ASSERT_TRUE(cue99) << cue99.error.text();
    EXPECT_EQ(cue99.image->lastTrack(), 99);
    ImageResult toc99 = parse("a.toc", tocOfTracks(99), files);
    ASSERT_TRUE(toc99) << toc99.error.text();
    EXPECT_EQ(toc99.image->lastTrack(), 99);
    // 99 tracks of one frame each end at 99, counted from the first sector.
    EXPECT_EQ(lsn(toc99.image->leadOut), 99);

    const std::pair<std::string, Rejected> cases[] = {
        {cueOfTracks(120, false), {"a.cue", 200, "track number \"100\" is not 01 to 99"}},
        {cueOfTracks(120, true), {"a.cue", 200, "TRACK 01 after track 99"}},
        {tocOfTracks(120), {"a.toc", 200, "more than 99 tracks"}},
        {"FIRST_TRACK_NO 90\n" + tocOfTracks(11), {"a.toc", 23, "more than 99 tracks"}},
    };
    for (const auto& [text, want] : cases) {
        ImageResult r = parse(want.file, text, files);
        ASSERT_FALSE(r) << want.message;
        EXPECT_EQ(r.error.line, want.line) << r.error.text();
        EXPECT_NE(r.error.message.find(want.message), std::string::npos) << r.error.text();
    }
}

const std::string GOOD_CUE_START = "FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n";

// Sheets in memory, each broken in one way.
const std::pair<std::string, Rejected> BROKEN_SHEETS[] = {
    {GOOD_CUE_START + "    INDEX 01 00:04:02\n", {"a.cue", 3, "beyond the end of FILE \"a.bin\" (00:04:02)"}},
    {GOOD_CUE_START + "    INDEX 01 00:00:00\n  TRACK 03 AUDIO\n", {"a.cue", 4, "TRACK 03 after track 1"}},
    {GOOD_CUE_START + "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
     {"a.cue", 5, "leaves track 1 without a frame"}},
    {GOOD_CUE_START + "    INDEX 01 00:00:01\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
     {"a.cue", 5, "lies before the index above it"}},
    {GOOD_CUE_START + "    INDEX 02 00:00:00\n", {"a.cue", 3, "INDEX 02 out of order"}},
    {GOOD_CUE_START + "    INDEX 01 0:0\n", {"a.cue", 3, "bad time \"0:0\""}},
    {GOOD_CUE_START + "    INDEX 01 00:00:00\n    ISRC USABC123456\n", {"a.cue", 4, "ISRC"}},
    {GOOD_CUE_START + "    FLAGS DCP XYZ\n", {"a.cue", 3, "unknown flag \"XYZ\""}},
    {GOOD_CUE_START + "    INDEX 01 00:00:00\n    PREGAP 00:02:00\n", {"a.cue", 4, "PREGAP after the track's INDEX"}},
    {"FILE \"a.bin\" BINARY\n  TRACK 99999999999999999999 AUDIO\n", {"a.cue", 2, "is not 01 to 99"}},
    {"FILE \"a.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\nFILE \"b.bin\" BINARY\n",
     {"a.cue", 4, "FILE \"b.bin\" not found"}},
    {"FILE \"a.bin\" WAVE\n", {"a.cue", 1, "not audio the decoder reads"}},
    {"FILE \"a.bin\" TAPE\n", {"a.cue", 1, "unknown FILE type"}},
    {"TRACK 01 AUDIO\n", {"a.cue", 1, "TRACK before any FILE"}},
    {"FILE \"a.bin BINARY\n", {"a.cue", 1, "no closing quote"}},
    {"FILE \"a.bin\" BINARY\nTRAKC 01 AUDIO\n", {"a.cue", 2, "unknown keyword \"TRAKC\""}},
    {"REM ok\nFILE \"a.bin\" BINARY\0\n"s, {"a.cue", 2, "NUL byte"}},
    {"FILE \"a.bin\" BINARY\n\x01\x02\x03\xff\n", {"a.cue", 2, "binary data"}},
    {"REM " + std::string(10 << 20, 'x') + "\n", {"a.cue", 1, "larger than 1 MiB"}},
    {"REM " + std::string(9000, 'x') + "\n", {"a.cue", 1, "line longer than 8192"}},
    {"TRACK AUDIO\nFILE \"a.bin\" #999999999 0\n", {"a.toc", 2, "byte offset 999999999 lies beyond the end"}},
    {"TRACK AUDIO\nFILE \"a.bin\" 0 00:04:03\n", {"a.toc", 2, "the length runs past the end of \"a.bin\""}},
    {"TRACK AUDIO\nFILE \"a.bin\" 0 1000\n", {"a.toc", 2, "not a whole number of frames"}},
    {"TRACK AUDIO\nFILE \"a.bin\" 0 00:01:00\nINDEX 00:01:00\n", {"a.toc", 3, "INDEX lies beyond the track's end"}},
    {"TRACK AUDIO\nFILE \"a.bin\" 0 00:01:00\nSTART 00:02:00\n", {"a.toc", 3, "START lies beyond"}},
    {"TRACK AUDIO\nFILE \"a.bin\" 0\nPREGAP 00:02:00\n", {"a.toc", 3, "PREGAP must come before"}},
    {"TRACK AUDIO\nAUDIOFILE \"a.wav\" 0\n", {"a.toc", 2, "\"a.wav\" not found"}},
    {"TRACK AUDIO\nFIFO \"/tmp/x\" 100\n", {"a.toc", 2, "FIFO"}},
    {"CD_TEXT { LANGUAGE 0 { TITLE \"x\" }\nTRACK AUDIO\n", {"a.toc", 2, "expected LANGUAGE in CD_TEXT"}},
    {"CD_TEXT { LANGUAGE 9 { } }\n", {"a.toc", 1, "a language number is 0 to 7"}},
    {"CD_TEXT { LANGUAGE 0 { GENRE { 1, 2, 300 } } }\n", {"a.toc", 1, "a CD_TEXT byte is 0 to 255"}},
    {"CD_TEXT { LANGUAGE_MAP { 0 EN } }\n", {"a.toc", 1, "LANGUAGE_MAP entries"}},
    {"TRACK AUDIO\nISRC \"US-XX1-98-01234\"\n", {"a.toc", 2, "ISRC"}},
    {"TRACK AUDIO\nSILENCE 99:57:74\nTRACK AUDIO\nSILENCE 00:00:01\n", {"a.toc", 4, "past 99:59:74"}},
    {"TRACK AUDIO\nSILENCE 999999999999\n", {"a.toc", 2, "not a whole number of frames"}},
    // A line break escaped inside a string is still a line.
    {"CD_TEXT { LANGUAGE 0 { TITLE \"a\\\nb\" } }\nBOGUS\n", {"a.toc", 3, "unexpected \"BOGUS\""}},
};

// Several cases sit right on a limit. INDEX 01 at 00:04:02 is frame 302 of a file whose frames end
// at 301. A TRACK number of twenty digits does not fit 64 bits and must still be refused as out of
// range. SILENCE of 99:57:74 ends at 99:59:74 once the two seconds before the disc's start are
// added, so one frame more is too much. The 10 MiB line has to fail on the sheet's size, not on
// its line length.
TEST(MalformedImages, BrokenSheetsInMemoryAreRefusedOnTheirLine)
{
    for (const auto& [text, want] : BROKEN_SHEETS) {
        // A fresh set for each case, so nothing carries over. It holds a.bin alone, which is what
        // makes b.bin and a.wav "not found" in the cases that name them.
        MemoryFiles files = filesFor({"a.bin"});
        // Gives the decoder a reason to refuse a.bin, as the FILE of type WAVE needs. Raw use of
        // the file is not affected, because its size is still known.
        files.files["/disc/a.bin"].problem = "File contains data in an unknown format.";
        ImageResult r = parse(want.file, text, files);
        ASSERT_FALSE(r) << want.message;
        // The error names the sheet by the full path handed to the parser, not the FILE that the
        // sheet mentions.
        EXPECT_EQ(r.error.file, std::string("/disc/") + want.file);
        EXPECT_EQ(r.error.line, want.line) << r.error.text();
        EXPECT_NE(r.error.message.find(want.message), std::string::npos) << r.error.text();
    }
}

// Each way a TOC file's FILE statement can be wrong, beside a raw file of
// 302 sectors and a decoded one of 150.
TEST(MalformedImages, TocFileStatementsAreRefusedOnTheirLine)
{
    MemoryFiles files = filesFor({"a.bin"});
    // 150 sectors of 588 samples are 88200, so a start of 88201 is past the end. A start of
    // 00:02:00 is exactly at the end and is refused with another message, since no frame is left
    // from there.
    files.files["/disc/a.wav"].audio = AudioFileInfo{150ull * SAMPLES_PER_FRAME, int(SAMPLE_RATE), 2};
    const std::pair<std::string, Rejected> cases[] = {
        {"TRACK AUDIO\nFILE \"a.bin\"\n", {"a.toc", 2, "FILE needs a start: FILE \"name\" 0"}},
        {"TRACK AUDIO\nFILE a.bin 0\n", {"a.toc", 2, "expected a file name in quotes, found \"a.bin\""}},
        {"TRACK AUDIO\n\nFILE \"a.bin\" #x1 0\n", {"a.toc", 3, "bad byte offset \"#x1\""}},
        {"TRACK AUDIO\nFILE \"a.bin\" #\n", {"a.toc", 3, "expected a byte offset, found the end of the file"}},
        {"TRACK AUDIO\nFILE \"a.bin\" 00:04:02\n", {"a.toc", 2, "\"a.bin\" holds no frame of audio from that start"}},
        {"TRACK AUDIO\nFILE \"a.bin\" 00:04:03\n", {"a.toc", 2, "start lies beyond the end of \"a.bin\""}},
        {"TRACK AUDIO\nFILE \"a.bin\" #710304 1\n", {"a.toc", 2, "start lies beyond the end of \"a.bin\""}},
        {"TRACK MODE1\nDATAFILE \"a.bin\" #710305\n",
         {"a.toc", 2, "byte offset 710305 lies beyond the end of \"a.bin\""}},
        {"TRACK MODE1\nFILE \"a.bin\" 1\n",
         {"a.toc", 2, "the start must be a whole number of sectors in this track's file"}},
        {"TRACK AUDIO RW\nFILE \"a.bin\" 1\n",
         {"a.toc", 2, "the start must be a whole number of sectors in this track's file"}},
        {"TRACK AUDIO\nAUDIOFILE \"a.wav\" #4 0\n", {"a.toc", 2, "a byte offset applies to raw files only"}},
        {"TRACK AUDIO\nAUDIOFILE \"a.wav\" 88201\n", {"a.toc", 2, "start 88201 lies beyond the end of \"a.wav\""}},
        {"TRACK AUDIO\nAUDIOFILE \"a.wav\" 00:02:00\n", {"a.toc", 2, "\"a.wav\" holds no frame of audio"}},
        {"TRACK AUDIO\nAUDIOFILE \"a.wav\" 0 00:02:01\n", {"a.toc", 2, "the length runs past the end of \"a.wav\""}},
        {"TRACK AUDIO\nAUDIOFILE \"a.wav\" 0 589\n", {"a.toc", 2, "a length of 589 samples is not a whole number"}},
    };
    for (const auto& [text, want] : cases) {
        ImageResult r = parse(want.file, text, files);
        // Prints the sheet and not the expected message, since two cases can share one message.
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error.line, want.line) << r.error.text();
        EXPECT_NE(r.error.message.find(want.message), std::string::npos) << r.error.text();
    }
}

// What each format allows that the corpus does not show.
TEST(MalformedImages, SheetVariantsThatAreRead)
{
    // Each raw file holds 302 sectors, and the decoded a.wav 150. The positions expected below
    // follow from these lengths.
    MemoryFiles files = filesFor({"a.bin", "b.bin", "My Track.bin"});
    files.files["/disc/a.wav"].audio = AudioFileInfo{150ull * SAMPLES_PER_FRAME, int(SAMPLE_RATE), 2};
    // In the first case INDEX 00 at 00:04:00 is frame 300, so the last two frames of a.bin become
    // track 2's pregap. The track itself starts with b.bin at 302, and two files of 302 sectors
    // end the disc at 604.
    struct Case {
        const char* name;
        std::string text;
        // For each track its pregap's first frame and its INDEX 01, counted from the first sector.
        // A PREGAP adds silence that no file holds: with PREGAP 00:00:10, INDEX 00 at 150 and
        // INDEX 01 at 225, the track's pregap starts at 150 and the track at 150 + 10 + 75 = 235.
        // The disc's end moves by the same ten frames, from 302 to 312.
        std::vector<std::pair<int, int>> pregapAndStart;
        // The first frame after the last track. In the TOC case with sample counts, 5880 samples
        // are 10 frames; track 2 adds 10 from the file and 5 of ZERO, giving 25. START 00:00:10
        // puts that track's start at 20. In the last case 710304 bytes make 346.8 sectors of 2048,
        // rounded up to 347, and the single audio frame left from 00:04:01 makes 348.
        int leadOutLsn;
    } cases[] = {
        // Track 2's pregap at the end of the first file, its INDEX 01 in the second.
        {"a.cue",
         "FILE \"a.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n TRACK 02 AUDIO\n  INDEX 00 00:04:00\n"
         "FILE \"b.bin\" BINARY\n  INDEX 01 00:00:00\n",
         {{0, 0}, {300, 302}},
         604},
        // A hidden first-track pregap, a PREGAP together with INDEX 00, an unquoted name with a space.
        {"a.cue",
         "FILE My Track.bin BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:01:00\n TRACK 02 AUDIO\n  PREGAP 00:00:10\n"
         "  INDEX 00 00:02:00\n  INDEX 01 00:03:00\n",
         {{0, 75}, {150, 235}},
         312},
        // A WAVE file as long as its decoded samples.
        {"a.cue", "FILE \"a.wav\" WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n", {{0, 0}}, 150},
        // Sample counts, a byte offset, SWAP before it, and "# offset" written apart.
        {"a.toc",
         "CD_DA // comment\nTRACK AUDIO TWO_CHANNEL_AUDIO\nFILE \"a.bin\" SWAP #2352 588 5880\n"
         "TRACK AUDIO\nDATAFILE \"a.bin\" # 4704 00:00:10\nZERO 00:00:05\nSTART 00:00:10\nINDEX 00:00:02\n",
         {{0, 0}, {10, 20}},
         25},
        // A decoded file from a start for a length, SWAP or not; a data file's
        // last partial sector (302 audio sectors are 346.8 of 2048 bytes).
        {"a.toc",
         "TRACK AUDIO\nAUDIOFILE \"a.wav\" SWAP 00:00:10 00:01:00\nTRACK AUDIO\nFILE \"a.wav\" 00:01:74 0\n",
         {{0, 0}, {75, 75}},
         76},
        {"a.toc",
         "CD_ROM\nTRACK MODE1\nDATAFILE \"a.bin\"\nTRACK AUDIO\nFILE \"a.bin\" 00:04:01\n",
         {{0, 0}, {347, 347}},
         348},
    };
    // A length of 0 means the rest of the file: from 00:01:74, frame 149 of the 150 in a.wav, one
    // frame is left, which brings that disc from 75 to 76.
    for (const Case& c : cases) {
        ImageResult r = parse(c.name, c.text, files);
        ASSERT_TRUE(r) << r.error.text();
        // Has to stop the test on a mismatch, because the loop below indexes the image's tracks by
        // the expected count.
        ASSERT_EQ(r.image->tracks.size(), c.pregapAndStart.size()) << c.text;
        for (size_t i = 0; i < c.pregapAndStart.size(); ++i) {
            EXPECT_EQ(lsn(r.image->tracks[i].pregapStart), c.pregapAndStart[i].first) << c.text;
            EXPECT_EQ(lsn(r.image->tracks[i].start), c.pregapAndStart[i].second) << c.text;
        }
        EXPECT_EQ(lsn(r.image->leadOut), c.leadOutLsn) << c.text;
    }
}

// Meant for ASCII only: each character becomes one unit by adding a zero byte, after it for
// little-endian and before it for big-endian. With mark false no byte order mark is written, so a
// piece can also be appended to text that already has one.
std::string utf16(const std::string& ascii, bool bigEndian, bool mark)
{
    // The s suffix makes std::string values, so the branches share a type and the characters can
    // be appended to.
    std::string out = mark ? (bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s) : ""s;
    for (char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// Expects text with plain "\n" ends. The new end may be longer than one character, as with CR LF,
// so the text is rebuilt instead of changed in place.
std::string withLineEnds(std::string text, const std::string& end)
{
    std::string out;
    for (char c : text) out += c == '\n' ? end : std::string(1, c);
    return out;
}

// Sheets saved by other systems' editors: UTF-16 (as Windows tools write
// them), old Mac line ends, a mix. Each is the same disc as the plain sheet,
// and an error in one is reported on its own line.
TEST(MalformedImages, SheetsInUtf16OrWithCarriageReturnsAreRead)
{
    MemoryFiles files = filesFor({"a.bin", "b.bin"});
    // Both sheets describe the same layout over two files, with comments in them: a TOC's "//"
    // comment runs to the end of its line, so a lone carriage return has to end it, or the TRACK
    // after it would be swallowed.
    const std::pair<const char*, std::string> sheets[] = {
        {"a.cue", "REM COMMENT \"x\"\nFILE \"a.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                  "FILE \"b.bin\" BINARY\n TRACK 02 AUDIO\n  INDEX 00 00:00:00\n  INDEX 01 00:02:00\n"},
        {"a.toc", "CD_DA // a comment\nTRACK AUDIO\nFILE \"a.bin\" 0\n// another\nTRACK AUDIO\nFILE \"b.bin\" 0\n"
                  "START 00:02:00\n"},
    };
    for (const auto& [name, plain] : sheets) {
        // The plain sheet's own result is what the variants are measured against, so no positions
        // are written out here.
        ImageResult want = parse(name, plain, files);
        ASSERT_TRUE(want) << want.error.text();
        // The variant without a mark has to be known as UTF-16 from its bytes alone, and one
        // variant combines big-endian units with carriage returns, so line ends must be recognised
        // after decoding.
        const std::pair<const char*, std::string> variants[] = {
            {"CR", withLineEnds(plain, "\r")},
            {"CR LF", withLineEnds(plain, "\r\n")},
            {"UTF-16LE", utf16(plain, false, true)},
            {"UTF-16BE", utf16(plain, true, true)},
            {"UTF-16LE without a mark", utf16(plain, false, false)},
            {"UTF-16BE with CR", utf16(withLineEnds(plain, "\r"), true, true)},
            {"UTF-8 with its mark", "\xEF\xBB\xBF" + plain},
        };
        for (const auto& [what, text] : variants) {
            SCOPED_TRACE(std::string(name) + ", " + what);
            ImageResult r = parse(name, text, files);
            ASSERT_TRUE(r) << r.error.text();
            ASSERT_EQ(r.image->tracks.size(), want.image->tracks.size());
            for (size_t i = 0; i < r.image->tracks.size(); ++i) {
                EXPECT_EQ(r.image->tracks[i].pregapStart, want.image->tracks[i].pregapStart);
                EXPECT_EQ(r.image->tracks[i].start, want.image->tracks[i].start);
            }
            EXPECT_EQ(r.image->leadOut, want.image->leadOut);
            // Only the cue sheet has a REM COMMENT line to compare.
            if (std::string(name) == "a.cue") {
                EXPECT_EQ(r.image->comments, want.image->comments);
            }
        }
    }
    const std::pair<std::string, Rejected> broken[] = {
        {withLineEnds(GOOD_CUE_START + "    INDEX 01 00:61:00\n", "\r"), {"a.cue", 3, "bad time \"00:61:00\""}},
        {utf16(GOOD_CUE_START + "    INDEX 01 00:61:00\n", false, true), {"a.cue", 3, "bad time \"00:61:00\""}},
        {withLineEnds("TRACK AUDIO\nFILE \"a.bin\" 0 00:04:03\n", "\r"), {"a.toc", 2, "runs past the end"}},
        {utf16(GOOD_CUE_START, false, true) + "x", {"a.cue", 3, "UTF-16 text that ends in the middle of a character"}},
        {utf16("FILE \"a.bin\" BINARY\n", false, true) + "\x00\xDC"s + utf16("\n", false, false),
         {"a.cue", 2, "not valid UTF-16"}},
    };
    for (const auto& [text, want] : broken) {
        ImageResult r = parse(want.file, text, files);
        ASSERT_FALSE(r) << want.message;
        EXPECT_EQ(r.error.line, want.line) << r.error.text();
        EXPECT_NE(r.error.message.find(want.message), std::string::npos) << r.error.text();
    }
}

// A FILE that is there but is no file of sound is named for what it is,
// not as missing.
TEST(ImageLoading, AFileThatIsNoRegularFileIsNamedForWhatItIs)
{
    TempDir dir;
    // Each name is both the entry made in the folder and the FILE the sheets ask for. The phrase
    // is the part of the message that cue and TOC sheets share.
    const std::pair<const char*, const char*> kinds[] = {
        {"pipe", "is a named pipe (FIFO), not a regular file"},
        {"folder", "is a directory, not a regular file"},
        {"device", "is a character device, not a regular file"},
        {"dangling", "is a symbolic link to nothing: \"nowhere\" does not exist"},
        {"loop", "is a symbolic link that loops"},
        {"missing", "not found beside the"},
    };
    // Nothing ever writes to this pipe, so a loader that opened it for reading in the ordinary way
    // would wait without end.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    // The message expected is about the device, so the link is followed and its target judged, not
    // the link.
    fs::create_symlink("/dev/null", dir / "device");
    // The target is relative and does not exist in the folder; the message has to quote it as the
    // link holds it.
    fs::create_symlink("nowhere", dir / "dangling");
    // Points at itself, so following it never reaches a file and the system gives up with an
    // error.
    fs::create_symlink("loop", dir / "loop");
    for (const auto& [name, what] : kinds) {
        SCOPED_TRACE(name);
        // Both sheets are written anew for each kind, over the last ones. The name "missing" has
        // nothing made for it, which keeps the ordinary message for an absent file covered too.
        writeText(dir / "a.cue", "FILE \""s + name + "\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n");
        writeText(dir / "a.toc", "TRACK AUDIO\nFILE \""s + name + "\" 0\n");
        ImageResult cue = loadDiscImage((dir / "a.cue").string());
        ASSERT_FALSE(cue);
        EXPECT_EQ(cue.error.line, 1);
        // The two formats word the start differently, "FILE" in a cue sheet's message and "file"
        // in a TOC's, and this search minds the case. The line differs as well, since the TOC has
        // TRACK above its FILE.
        EXPECT_NE(cue.error.message.find("FILE \""s + name + "\" " + what), std::string::npos) << cue.error.text();
        ImageResult toc = loadDiscImage((dir / "a.toc").string());
        ASSERT_FALSE(toc);
        EXPECT_EQ(toc.error.line, 2);
        EXPECT_NE(toc.error.message.find("file \""s + name + "\" " + what), std::string::npos) << toc.error.text();
    }
}

// The reader reports files that vanish, shrink or become a named pipe after
// the sheet was read.
TEST(ImageReading, VanishedShortAndPipedFilesAreErrorsNotCrashes)
{
    TempDir dir;
    writePatternBin(dir / "a.bin", 0, 300);
    writePatternSound(dir / "a.wav", SF_FORMAT_WAV, 0, 300);
    // Runs the same steps on a raw and on a decoded file, as the two are read by different means
    // and both have to report the failure.
    for (const char* type : {"BINARY", "WAVE"}) {
        SCOPED_TRACE(type);
        std::string file = std::string(type) == "WAVE" ? "a.wav" : "a.bin";
        writeText(dir / "a.cue", "FILE \"" + file + "\" " + type + "\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n");
        ImageResult r = loadDiscImage((dir / "a.cue").string());
        ASSERT_TRUE(r) << r.error.text();
        // A copy, because three readers are made from the same map. The map keeps the length found
        // at loading, whatever happens to the file afterwards.
        DiscImage image = *r.image;
        std::vector<int16_t> pcm(SAMPLE_VALUES_PER_FRAME * 10);

        fs::path saved = dir / "saved";
        // Moved away only after the sheet was loaded, so loading succeeds and the loss shows up
        // when frames are read. The moved file also serves as the source for the shortened copy.
        fs::rename(dir / file, saved);
        // Building a reader over a missing file must not fail by itself; the error is expected
        // from readFrames, and its message has to name the file.
        ImageReader vanished(image);
        ReadResult gone = vanished.readFrames(HSG_OFFSET, 1, pcm);
        EXPECT_EQ(gone.status, ReadStatus::FileError);
        EXPECT_NE(gone.message.find(file), std::string::npos) << gone.message;

        // Shorter than the map says: the first frames read, the last do not.
        fs::copy_file(saved, dir / file);
        // Half of 300 sectors leaves about 150, so frames 0 to 9 are still there and frames 290 to
        // 299 are not.
        fs::resize_file(dir / file, fs::file_size(saved) / 2);
        // A new reader for each state of the file, so nothing an earlier one may have kept open
        // can answer for it.
        ImageReader shortened(image);
        EXPECT_TRUE(shortened.readFrames(HSG_OFFSET, 10, pcm));
        ReadResult cut = shortened.readFrames(HSG_OFFSET + 290, 10, pcm);
        EXPECT_EQ(cut.status, ReadStatus::FileError);
        EXPECT_NE(cut.message.find(file), std::string::npos) << cut.message;
        // The name has to be free, or mkfifo would fail because the file exists.
        fs::remove(dir / file);

        // Become a named pipe: refused, not waited on for ever.
        ASSERT_EQ(mkfifo((dir / file).c_str(), 0600), 0);
        ImageReader piped(image);
        // No process writes to the pipe, so a blocking open would hang the test here instead of
        // failing it.
        ReadResult pipe = piped.readFrames(HSG_OFFSET, 1, pcm);
        EXPECT_EQ(pipe.status, ReadStatus::FileError);
        EXPECT_NE(pipe.message.find("Is a named pipe (FIFO)"), std::string::npos) << pipe.message;
        fs::remove(dir / file);
        // Frees the name "saved" for the next pass, which moves its own file there.
        fs::rename(saved, dir / file);
    }
}

TEST(ImageReading, RangesOutsideTheDiscOrTheBufferAreRefused)
{
    TempDir dir;
    writePatternBin(dir / "a.bin", 0, 300);
    writeText(dir / "a.cue", "FILE \"a.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n");
    ImageResult r = loadDiscImage((dir / "a.cue").string());
    ASSERT_TRUE(r) << r.error.text();
    // The image is moved out of the result, so r must not be used for it after this.
    ImageReader reader(std::move(*r.image));
    std::vector<int16_t> pcm(SAMPLE_VALUES_PER_FRAME * 2);
    // Frames 298 and 299 are the last of the 300, so a range that ends exactly at the disc's end
    // is allowed.
    EXPECT_TRUE(reader.readFrames(HSG_OFFSET + 298, 2, pcm));
    // Starts on the last frame and asks for one more than there is; the whole request is refused
    // as out of range.
    EXPECT_EQ(reader.readFrames(HSG_OFFSET + 299, 2, pcm).status, ReadStatus::OutOfRange);
    // Start plus count wraps to 1 in 32 bits, so a check that simply added them would let this
    // range through.
    EXPECT_EQ(reader.readFrames(UINT32_MAX, 2, pcm).status, ReadStatus::OutOfRange);
    // The frames exist, but three do not fit a buffer of two; this too is reported as OutOfRange,
    // with no status of its own.
    EXPECT_EQ(reader.readFrames(HSG_OFFSET, 3, pcm).status, ReadStatus::OutOfRange);
}

TEST(ImageLoading, OnlyCueAndTocFilesOfSheetSizeAreOpened)
{
    TempDir dir;
    // One byte over the limit, and made of empty lines, so no line's length can be the cause of
    // the refusal.
    writeText(dir / "big.cue", std::string((1 << 20) + 1, '\n'));
    ImageResult big = loadDiscImage((dir / "big.cue").string());
    ASSERT_FALSE(big);
    EXPECT_NE(big.error.message.find("larger than 1 MiB"), std::string::npos) << big.error.text();
    EXPECT_FALSE(loadDiscImage((dir / "none.cue").string()));
    // No such file was written, yet the message expected is about the kind of file: the name's
    // extension settles it before the file's absence is reported.
    ImageResult iso = loadDiscImage((dir / "disc.iso").string());
    ASSERT_FALSE(iso);
    EXPECT_NE(iso.error.message.find("not a disc image"), std::string::npos);
}

} // namespace
