// The corpus's synthetic sheets over pattern files written here: every
// frame read back must be the file sector the layout puts there, in the
// right byte order, with silence where the sheet makes gaps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/drives/image/image_loader.h"
#include "platform/drives/image/image_reader.h"
#include "platform/drives/image/image_test_support.h"

using namespace talv;

namespace {

using namespace image_test;

// At 75 sectors a second this is 30 seconds of sound, laid out in the sheets as three stretches of
// 750 sectors.
constexpr uint32_t PATTERN_SECTORS = 2250;

// The audio files are written once for the whole suite and shared by its tests through dir_. A
// test may add files to the folder, but changing one of the pattern files would spoil the tests
// after it.
class SyntheticImages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // With no synthetic folder dir_ stays null. The test bodies dereference it unchecked, so
        // they rely on SetUp to skip them first.
        if (!fs::is_directory(corpusDir() / "synthetic")) return;
        dir_ = new TempDir;
        const fs::path& d = dir_->path();
        writePatternBin(d / "single.bin", 0, PATTERN_SECTORS);
        writePatternBin(d / "single-be.bin", 0, PATTERN_SECTORS, true);
        // The second argument is the first pattern sector and the third the count. The three files
        // therefore continue one pattern (0-749, 750-1499, 1500-2249), and the multi-file sheets
        // can share STANDARD_RUNS with the single-file ones.
        writePatternBin(d / "mf-01.bin", 0, 750);
        writePatternBin(d / "mf-02.bin", 750, 750);
        writePatternBin(d / "mf-03.bin", 1500, 750);
        writePatternSound(d / "single.wav", SF_FORMAT_WAV, 0, PATTERN_SECTORS);
        writePatternSound(d / "single.flac", SF_FORMAT_FLAC, 0, PATTERN_SECTORS);
        // Links give the same bytes under further names without writing 2250 sectors for each.
        // They share their content, so a write through one name would show under all of them.
        for (const char* name : {"crlf", "bom", "lower", "pregap", "postgap", "index2", "songwriter", "mfcat"})
            fs::create_hard_link(d / "single.bin", d / (std::string(name) + ".bin"));
        fs::create_hard_link(d / "single-be.bin", d / "motorola.bin");
        // WAV data under a .bin name. The wavasbin case expects the same samples as the plain one,
        // so header bytes taken for sound would shift the pattern and fail it.
        fs::create_hard_link(d / "single.wav", d / "wavasbin.bin");
        // The sheets are copied next to the audio because the files they name are looked for
        // beside the sheet.
        for (const fs::directory_entry& e : fs::directory_iterator(corpusDir() / "synthetic"))
            if (e.path().extension() == ".cue" || e.path().extension() == ".toc")
                writeText(d / e.path().filename(), readText(e.path()));
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { SKIP_WITHOUT_CORPUS(); }
    // Static because googletest makes a new fixture object for each test, while the folder has to
    // outlive them all.
    static TempDir* dir_;
};
TempDir* SyntheticImages::dir_ = nullptr;

// Positions are LSNs, with track 1 starting at 0. A track without a pregap has pregapLsn equal to
// startLsn; {750, 900} means a pregap of 150 sectors, two seconds.
struct TrackTruth {
    int pregapLsn, startLsn;
    std::vector<int> laterIndexLsns;
};

// A run of the disc: pattern sector = LSN - shift, or silence.
struct Run {
    // Half open: toLsn is the first sector after the run, and so the fromLsn of the next.
    int fromLsn, toLsn;
    bool silent;
    // The silent sectors inserted before this run, which are on the disc but in no file. In
    // pregap.cue 75 of them precede track 3, so LSN 1575 is pattern sector 1500. Not used for a
    // silent run.
    int shift;
};

// Selects what expectCodes demands: the full set of codes as a cue sheet or as a TOC carries them,
// or no control flags at all.
enum class Codes { Cue, Toc, None };

struct SyntheticCase {
    const char* sheet;
    std::vector<TrackTruth> tracks;
    int leadOutLsn;
    std::vector<Run> runs;
    Codes codes;
    bool swapped;  // little-endian pattern files in a TOC, which reads raw files as big-endian
};

// These two have to stand above CASES, which copies them during its own initialisation; within one
// source file that runs in order of definition.
const std::vector<TrackTruth> STANDARD_TRACKS = {{0, 0, {}}, {750, 900, {}}, {1500, 1500, {}}};
const std::vector<Run> STANDARD_RUNS = {{0, 2250, false, 0}};

// Inserted silence moves all that follows it. In silence.toc 150 sectors go in at 750 and 75 at
// 1650, so the lead-out is 2250 + 225 = 2475 and LSN 1725 is pattern sector 1500. Who owns a gap
// shows in the tracks: the pregap at 1500 makes track 3 begin at 1500 with its start at 1575,
// while the postgap leaves track 3 beginning and starting at 1650.
const SyntheticCase CASES[] = {
    {"single.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"crlf.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"bom.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"lower.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"othername.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"wave.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"flac.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"wavasbin.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"motorola.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"songwriter.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"index2.cue", {{0, 0, {}}, {750, 900, {1125}}, {1500, 1500, {}}}, 2250, STANDARD_RUNS, Codes::Cue, false},
    {"pregap.cue",
     {{0, 0, {}}, {750, 900, {}}, {1500, 1575, {}}},
     2325,
     {{0, 1500, false, 0}, {1500, 1575, true, 0}, {1575, 2325, false, 75}},
     Codes::Cue,
     false},
    {"postgap.cue",
     {{0, 0, {}}, {750, 900, {}}, {1650, 1650, {}}},
     2400,
     {{0, 1500, false, 0}, {1500, 1650, true, 0}, {1650, 2400, false, 150}},
     Codes::Cue,
     false},
    {"mf.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::None, false},
    {"mfcat.cue", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::None, false},
    {"le.toc", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Toc, true},
    {"be.toc", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Toc, false},
    {"swap.toc", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Toc, false},
    {"wav.toc", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::Toc, false},
    {"mf.toc", STANDARD_TRACKS, 2250, STANDARD_RUNS, Codes::None, true},
    {"silence.toc",
     {{0, 0, {}}, {750, 900, {}}, {1650, 1725, {}}},
     2475,
     {{0, 750, false, 0}, {750, 900, true, 0}, {900, 1650, false, 150}, {1650, 1725, true, 0},
      {1725, 2475, false, 225}},
     Codes::None,
     true},
};

// Indexes the first three tracks unchecked, so the caller must have asserted the track count. A
// failed ASSERT in here ends only this function, and the caller carries on.
void expectCodes(const DiscImage& d, Codes codes)
{
    if (codes == Codes::None) {
        for (const ImageTrack& t : d.tracks) EXPECT_EQ(t.control, 0) << "track " << t.number;
        return;
    }
    EXPECT_EQ(d.catalog, "1234567890123");
    // Track 1 has one flag, track 2 another and track 3 all three, so a swapped or dropped bit
    // shows up.
    const int controls[] = {CONTROL_COPY_PERMITTED, CONTROL_PRE_EMPHASIS,
                            CONTROL_FOUR_CHANNEL | CONTROL_COPY_PERMITTED | CONTROL_PRE_EMPHASIS};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.tracks[i].control, controls[i]) << "track " << i + 1;
    EXPECT_EQ(d.tracks[0].isrc, "USABC1234567");
    // Track 2's ISRC is expected from the cue sheets only; from the TOCs it must come back empty.
    EXPECT_EQ(d.tracks[1].isrc, codes == Codes::Cue ? "GBXYZ7654321" : "");
    ASSERT_NE(d.cdText.field("TITLE"), nullptr);
    EXPECT_EQ(*d.cdText.field("TITLE"), "Pattern Disc");
    EXPECT_EQ(*d.cdText.field("PERFORMER"), "Pat Artist");
    ASSERT_NE(d.tracks[0].cdText.field("TITLE"), nullptr);
    EXPECT_EQ(*d.tracks[0].cdText.field("TITLE"), "One");
    EXPECT_EQ(*d.tracks[0].cdText.field("PERFORMER"), "P1");
    if (codes == Codes::Toc) {
        EXPECT_EQ(d.cdText.languageMap, (std::map<int, std::string>{{0, "EN"}}));
    }
}

// Counts the frames in [FIRST, FIRST + COUNT) whose samples are not what RUNS put there.
size_t wrongFrames(const std::vector<int16_t>& pcm, uint32_t first, uint32_t count, const SyntheticCase& c)
{
    size_t wrong = 0;
    for (uint32_t f = 0; f < count; ++f) {
        // Frames count from the start of the two seconds before track 1, so the first 150 have
        // negative LSNs.
        int at = lsn(first + f);
        // Silence is the default because those first frames lie in no run.
        bool silent = true;
        int sector = 0;
        for (const Run& r : c.runs)
            if (at >= r.fromLsn && at < r.toLsn) {
                silent = r.silent;
                sector = at - r.shift;
            }
        const int16_t* frame = pcm.data() + size_t(f) * SAMPLES_PER_FRAME * CHANNELS;
        std::vector<int16_t> want = silent ? std::vector<int16_t>(SAMPLES_PER_FRAME * CHANNELS, 0)
                                           : patternSector(uint32_t(sector));
        // Swaps the two bytes, 0x1234 becoming 0x3412. The unsigned casts keep the right shift
        // from dragging in the sign of a negative sample.
        if (c.swapped)
            for (int16_t& v : want) v = int16_t(uint16_t(uint16_t(v) << 8 | uint16_t(v) >> 8));
        wrong += !std::equal(want.begin(), want.end(), frame);
    }
    return wrong;
}

TEST_F(SyntheticImages, EachSheetGivesItsTruthAndEveryFrameItsFileSector)
{
    for (const SyntheticCase& c : CASES) {
        SCOPED_TRACE(c.sheet);
        ImageResult r = loadDiscImage((dir_->path() / c.sheet).string());
        ASSERT_TRUE(r) << r.error.text();
        const DiscImage& d = *r.image;
        // Asserted rather than expected, since the loop below and expectCodes index the tracks by
        // this count.
        ASSERT_EQ(d.tracks.size(), c.tracks.size());
        for (size_t i = 0; i < c.tracks.size(); ++i) {
            EXPECT_EQ(d.tracks[i].number, int(i) + 1);
            EXPECT_EQ(lsn(d.tracks[i].pregapStart), c.tracks[i].pregapLsn) << "track " << i + 1;
            EXPECT_EQ(lsn(d.tracks[i].start), c.tracks[i].startLsn) << "track " << i + 1;
            std::vector<int> later;
            for (uint32_t f : d.tracks[i].laterIndexes) later.push_back(lsn(f));
            EXPECT_EQ(later, c.tracks[i].laterIndexLsns) << "track " << i + 1;
        }
        EXPECT_EQ(lsn(d.leadOut), c.leadOutLsn);
        expectCodes(d, c.codes);

        // The image is moved out here and d refers to it, so the checks on d must all come before;
        // from now on the image is reached through the reader.
        ImageReader reader(std::move(*r.image));
        uint32_t leadOut = reader.image().leadOut;
        // The whole disc in one read, the two seconds before track 1 included.
        std::vector<int16_t> pcm(size_t(leadOut) * SAMPLE_VALUES_PER_FRAME);
        ReadResult all = reader.readFrames(0, leadOut, pcm);
        ASSERT_TRUE(all) << all.message;
        EXPECT_EQ(wrongFrames(pcm, 0, leadOut, c), 0u);
        // Then short reads backwards across the disc, so that every decoder seeks.
        size_t wrong = 0;
        // For a lead-out at frame 2400 this reads at 2397, 2300, 2203 and so on down to 69, then
        // sets f to 3 and stops. The test against 97 keeps the unsigned subtraction from wrapping.
        for (uint32_t f = leadOut - 3; f > 3; f = f > 97 ? f - 97 : 3) {
            ASSERT_TRUE(reader.readFrames(f, 3, pcm)) << f;
            wrong += wrongFrames(pcm, f, 3, c);
        }
        EXPECT_EQ(wrong, 0u);
        // The first of these two frames exists and the second does not: the read must be refused,
        // not cut short.
        EXPECT_EQ(reader.readFrames(leadOut - 1, 2, pcm).status, ReadStatus::OutOfRange);
    }
}

TEST_F(SyntheticImages, SheetExtrasAreKept)
{
    ImageResult r = loadDiscImage((dir_->path() / "songwriter.cue").string());
    ASSERT_TRUE(r) << r.error.text();
    EXPECT_EQ(*r.image->cdText.field("SONGWRITER"), "Sw");
    EXPECT_EQ(r.image->comments, (std::vector<std::string>{"generated pattern disc", "GENRE Rock", "DATE 1999"}));
}

// A rip converted to another format keeps its sheet: the MP3 the sheet
// names is not there, its FLAC is, and plays frame for frame as the sheet
// of the FLAC does; the user is told. With no other audio file of that name
// the file is missing, as before.
TEST_F(SyntheticImages, AMissingFileIsPlayedFromTheSameNameInAnotherAudioFormat)
{
    const fs::path& d = dir_->path();
    ImageResult converted = loadDiscImage((d / "mp3.cue").string());
    ASSERT_TRUE(converted) << converted.error.text();
    EXPECT_EQ(converted.image->notes, (std::vector<std::string>{"FILE \"single.mp3\" not found; playing single.flac in its place"}));
    ASSERT_EQ(converted.image->files.size(), 1u);
    EXPECT_TRUE(converted.image->files[0].decoded);
    ImageResult flac = loadDiscImage((d / "flac.cue").string());
    ASSERT_TRUE(flac) << flac.error.text();
    EXPECT_TRUE(flac.image->notes.empty());
    ImageReader a(std::move(*converted.image)), b(std::move(*flac.image));
    // Must hold before the reads, because both buffers are sized from a's lead-out.
    ASSERT_EQ(a.image().leadOut, b.image().leadOut);
    std::vector<int16_t> pa(size_t(a.image().leadOut) * SAMPLE_VALUES_PER_FRAME), pb(pa.size());
    ASSERT_TRUE(a.readFrames(0, a.image().leadOut, pa));
    ASSERT_TRUE(b.readFrames(0, b.image().leadOut, pb));
    EXPECT_TRUE(pa == pb);

    std::string text = readText(d / "mp3.cue");
    // 10 is the length of "single.mp3". Were the name not in the sheet, find would give npos and
    // replace would throw.
    text.replace(text.find("single.mp3"), 10, "absent.mp3");
    writeText(d / "absent.cue", text);
    ImageResult missing = loadDiscImage((d / "absent.cue").string());
    ASSERT_FALSE(missing);
    // The message gives the sheet's path and the line of its FILE entry.
    EXPECT_EQ(missing.error.text(), (d / "absent.cue").string() + ":5: FILE \"absent.mp3\" not found beside the sheet");
}

// A folder in place of a sheet: its sheets in name order, a .cue beating
// the .toc of its name; a folder with none says so.
TEST(SheetsInFolder, NameOrderAndCueBeforeToc)
{
    // In the first case b.cue displaces b.toc, but A.CUE leaves a.toc in place: the extension
    // matches in either case, while the names before it must agree exactly.
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> sheets;
    } cases[] = {
        {{"b.cue", "a.toc", "b.toc", "c.bin", "A.CUE"}, {"A.CUE", "a.toc", "b.cue"}},
        {{"disc.cue"}, {"disc.cue"}},
        {{"disc.bin", "notes.txt"}, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The files are empty, so sheets have to be picked by name without being parsed.
        for (const std::string& f : c.files) writeText(dir / f, "");
        fs::create_directory(dir / "sub.cue");  // a folder is no sheet
        std::string problem;
        std::vector<std::string> got = sheetsInFolder(dir.path().string(), problem);
        std::vector<std::string> want;
        for (const std::string& s : c.sheets) want.push_back((dir / s).string());
        EXPECT_EQ(got, want);
        // A problem is reported exactly when no sheet is found.
        EXPECT_EQ(problem.empty(), !want.empty()) << problem;
    }
    // A folder that cannot be read also gives an empty list, told apart by its message.
    std::string problem;
    EXPECT_TRUE(sheetsInFolder("/nonexistent-talv-folder", problem).empty());
    EXPECT_NE(problem.find("cannot read the folder"), std::string::npos) << problem;
}

} // namespace
