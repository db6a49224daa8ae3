// The libcdio corpus's own images: each good one gives the disc the corpus
// notes say is right, each broken one an error on its line.
#include <gtest/gtest.h>

#include <vector>

#include "platform/drives/image/image_loader.h"
#include "platform/drives/image/image_reader.h"
#include "platform/drives/image/image_test_support.h"

using namespace talv;

namespace {

using namespace image_test;

struct TrackTruth {
    int number;
    int pregapLsn, startLsn;
    int control;
};

struct GoodImage {
    const char* file;
    std::vector<TrackTruth> tracks;
    int leadOutLsn;
    const char* catalog;
};

constexpr int DCP = CONTROL_COPY_PERMITTED, DATA = CONTROL_DATA;

// Where libcdio and cdrdao disagree the corpus notes say which is right;
// the comments name the reference each row follows.
const GoodImage GOOD_IMAGES[] = {
    // FILE "CDDA.BIN" is found as cdda.bin (cdrdao fails on the case, libcdio is right).
    {"cdda.cue", {{1, 0, 0, DCP}}, 302, "0000010271955"},
    // First track 4 (libcdio; cdrdao renumbers them 1 and 2).
    {"cdda_4_5.cue", {{4, 0, 0, DCP}, {5, 150, 150, DCP}}, 302, ""},
    // INDEX 00 pregaps as libcdio's own test expects; the missing BOING.BIN is the sheet's p1.bin.
    {"p1.cue", {{1, 0, 75, DCP}, {2, 150, 225, DCP}}, 302, "0000010271955"},
    // A data-only disc (libcdio).
    {"isofs-m1.cue", {{1, 0, 0, DATA}}, 302, "0000012101954"},
    {"isofs-m1.toc", {{1, 0, 0, DATA}}, 302, ""},
    // cdrdao's layout: SILENCE 1:0:0 makes one minute.
    {"cdtext.toc", {{1, 0, 0, 0}}, 4500, ""},
    // DATAFILE at byte 200, 25 frames (cdrdao).
    {"cdda.toc", {{1, 0, 0, DCP}}, 25, ""},
    // Data tracks from a file one folder up; the partial last sector rounds up (cdrdao).
    {"vcd2.toc", {{1, 0, 0, DATA | DCP}, {2, 305, 305, DATA | DCP}, {3, 308, 308, DATA | DCP}}, 333, ""},
    // libcdio's regression files that are valid TOCs (cdrdao for t1; libcdio's data6 layout).
    {"t1.toc", {{1, 0, 0, 0}}, 74, ""},
    {"data6.toc", {{1, 0, 0, DATA}}, 132, ""},
    // Neither peer gives these: cdrdao refuses FILE and SILENCE in data tracks, libcdio
    // mislays them. Read as DATAFILE and ZERO they make these discs.
    {"data1.toc", {{1, 0, 0, DATA}}, 4499, ""},
    {"data2.toc", {{1, 0, 0, DATA}, {2, 4847, 4997, 0}}, 5299, ""},
};

TEST(CorpusImages, GoodImagesGiveTheRightDisc)
{
    SKIP_WITHOUT_CORPUS();
    for (const GoodImage& c : GOOD_IMAGES) {
        SCOPED_TRACE(c.file);
        ImageResult r = loadDiscImage((corpusDir() / "data" / c.file).string());
        ASSERT_TRUE(r) << r.error.text();
        const DiscImage& d = *r.image;
        ASSERT_EQ(d.tracks.size(), c.tracks.size());
        for (size_t i = 0; i < c.tracks.size(); ++i) {
            const ImageTrack& t = d.tracks[i];
            EXPECT_EQ(t.number, c.tracks[i].number);
            EXPECT_EQ(lsn(t.pregapStart), c.tracks[i].pregapLsn) << "track " << t.number;
            EXPECT_EQ(lsn(t.start), c.tracks[i].startLsn) << "track " << t.number;
            EXPECT_EQ(t.control, c.tracks[i].control) << "track " << t.number;
            EXPECT_EQ(t.isAudio(), (c.tracks[i].control & DATA) == 0) << "track " << t.number;
        }
        EXPECT_EQ(lsn(d.leadOut), c.leadOutLsn);
        EXPECT_EQ(d.catalog, c.catalog);
        // The map covers the disc without a hole.
        uint32_t next = 0;
        for (const MapSegment& s : d.map) {
            EXPECT_EQ(s.firstFrame, next);
            next += s.frames;
        }
        EXPECT_EQ(next, d.leadOut);
    }
}

TEST(CorpusImages, CdTextOfCueAndToc)
{
    SKIP_WITHOUT_CORPUS();
    ImageResult cue = loadDiscImage((corpusDir() / "data" / "cdda.cue").string());
    ASSERT_TRUE(cue) << cue.error.text();
    EXPECT_EQ(*cue.image->cdText.field("TITLE"), "Join us now we have the software");
    EXPECT_EQ(*cue.image->cdText.field("PERFORMER"), "Richard Stallman");
    EXPECT_EQ(*cue.image->tracks[0].cdText.field("TITLE"), "Soft");
    EXPECT_EQ(*cue.image->tracks[0].cdText.field("PERFORMER"), "Richard S");

    // libcdio reads this file's CD-Text correctly.
    ImageResult toc = loadDiscImage((corpusDir() / "data" / "cdtext.toc").string());
    ASSERT_TRUE(toc) << toc.error.text();
    const CdText& disc = toc.image->cdText;
    EXPECT_EQ(*disc.field("TITLE"), "CD Title");
    EXPECT_EQ(*disc.field("PERFORMER"), "Performer");
    EXPECT_EQ(*disc.field("DISC_ID"), "XY12345");
    EXPECT_EQ(*disc.field("UPC_EAN"), "");
    EXPECT_TRUE(disc.languageMap.empty());  // its LANGUAGE_MAP is commented out
    const CdText& track = toc.image->tracks[0].cdText;
    EXPECT_EQ(*track.field("TITLE"), "Track Title");
    EXPECT_EQ(*track.field("ISRC"), "US-XX1-98-01234");
    EXPECT_EQ(toc.image->tracks[0].isrc, "");  // a CD-Text ISRC is text, not the track's code
}

// The audio comes out as the files hold it: cue BINARY as stored, TOC raw files big-endian.
TEST(CorpusImages, AudioReadsMatchTheBinInEachFormatsByteOrder)
{
    SKIP_WITHOUT_CORPUS();
    std::string bin = readText(corpusDir() / "data" / "cdda.bin");
    ASSERT_EQ(bin.size(), 302u * AUDIO_FRAME_BYTES);
    auto stored = [&](size_t byte) { return uint16_t(uint8_t(bin[byte]) | uint8_t(bin[byte + 1]) << 8); };
    struct Case {
        const char* file;
        size_t firstByte;
        bool swapped;
        uint32_t frames;
    } cases[] = {{"cdda.cue", 0, false, 302}, {"cdda.toc", 200, true, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImageResult r = loadDiscImage((corpusDir() / "data" / c.file).string());
        ASSERT_TRUE(r) << r.error.text();
        ImageReader reader(std::move(*r.image));
        std::vector<int16_t> pcm(c.frames * SAMPLES_PER_FRAME * CHANNELS);
        ASSERT_TRUE(reader.readFrames(HSG_OFFSET, c.frames, pcm));
        size_t mismatches = 0;
        for (size_t i = 0; i < pcm.size(); ++i) {
            uint16_t want = stored(c.firstByte + 2 * i);
            if (c.swapped) want = uint16_t(want << 8 | want >> 8);
            mismatches += uint16_t(pcm[i]) != want;
        }
        EXPECT_EQ(mismatches, 0u);
    }
}

TEST(CorpusImages, DataTracksAreNotAudio)
{
    SKIP_WITHOUT_CORPUS();
    for (const char* file : {"isofs-m1.cue", "isofs-m1.toc"}) {
        ImageResult r = loadDiscImage((corpusDir() / "data" / file).string());
        ASSERT_TRUE(r) << r.error.text();
        ImageReader reader(std::move(*r.image));
        std::vector<int16_t> pcm(SAMPLES_PER_FRAME * CHANNELS);
        EXPECT_EQ(reader.readFrames(HSG_OFFSET, 1, pcm).status, ReadStatus::DataTrack) << file;
    }
}

struct BadImage {
    const char* file;
    int line;
    const char* message;  // a part of the message
};

const BadImage BAD_IMAGES[] = {
    {"bad-cat1.cue", 4, "13 digits; there is none"},
    {"bad-cat2.cue", 4, "not 9"},
    {"bad-cat3.cue", 4, "holds other characters"},
    {"bad-mode1.cue", 6, "unknown track mode \"MODE3_FORM1\""},
    {"bad-msf-1.cue", 7, "bad time \"00:00:100\""},
    {"bad-msf-2.cue", 7, "bad time \"00:90:00\""},
    {"bad-msf-3.cue", 7, "bad time \"xx:yy:0\""},  // cdrdao takes it for 0
    {"bad-cat1.toc", 4, "13 digits; there is none"},
    {"bad-cat2.toc", 4, "not 9"},
    {"bad-cat3.toc", 4, "holds other characters"},
    {"bad-mode1.toc", 4, "unknown track mode \"MODE1_FORM45\""},
    {"bad-msf-1.toc", 6, "bad time \"0:0:75\""},
    {"bad-msf-2.toc", 6, "bad time \"0:60:0\""},
    {"bad-msf-3.toc", 6, "bad time \"xx:yy:zz\""},
    {"bad-file.toc", 8, "\"foo.bin\" not found"},
    {"vcd_demo.toc", 5, "\"vcd_demo.bin\" not found"},
    // libcdio's TOC regression files that start beyond a 4-second file (rejected as cdrdao does).
    {"t2.toc", 5, "start lies beyond the end of \"cdda.bin\""},
    {"t3.toc", 5, "start lies beyond"},
    {"t4.toc", 7, "start lies beyond"},
    {"t5.toc", 7, "start lies beyond"},
    {"t6.toc", 7, "start lies beyond"},
    {"t7.toc", 6, "start lies beyond"},
    {"t8.toc", 6, "start lies beyond"},
    {"t9.toc", 8, "start lies beyond"},
    {"t10.toc", 7, "start lies beyond"},
    {"data5.toc", 12, "start lies beyond the end of \"isofs-m1.bin\""},
    {"data7.toc", 12, "start lies beyond"},
};

TEST(CorpusImages, BrokenImagesGiveAnErrorOnTheirLine)
{
    SKIP_WITHOUT_CORPUS();
    for (const BadImage& c : BAD_IMAGES) {
        std::string path = (corpusDir() / "data" / c.file).string();
        ImageResult r = loadDiscImage(path);
        ASSERT_FALSE(r) << c.file;
        EXPECT_EQ(r.error.file, path);
        EXPECT_EQ(r.error.line, c.line) << r.error.text();
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.text();
    }
}

} // namespace
