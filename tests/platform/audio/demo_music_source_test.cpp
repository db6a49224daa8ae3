/*
 * Checks the generated demo music on the simulated demo disc by reading raw samples and measuring
 * them. The fixture builds a source from the disc's track starts and lead-out, and its read helper
 * returns interleaved stereo samples for a run of disc frames. The tests compare reads split in
 * different ways, measure loudness and edge levels track by track, and correlate tracks pairwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/demo_music_source.h"
#include "platform/drives/simulated/simulation.h"

using namespace talv;

namespace {

class DemoMusicSourceTest : public ::testing::Test {
protected:
    DemoMusicSourceTest() : disc(demoDisc()), source(starts(disc), disc.leadOut) {}

    static std::vector<uint32_t> starts(const VirtualDisc& d)
    {
        std::vector<uint32_t> s;
        for (const auto& t : d.tracks) s.push_back(t.start);
        return s;
    }

    std::vector<int16_t> read(uint32_t frame, uint32_t count)
    {
        std::vector<int16_t> s(size_t(count) * SAMPLES_PER_FRAME * 2);
        EXPECT_EQ(source.readFrames(frame, count, s.data()), SourceResult::Ok);
        return s;
    }

    // Must stay declared before source, whose initializer reads the track starts and lead-out from
    // it.
    VirtualDisc disc;
    DemoMusicSource source;
};

TEST_F(DemoMusicSourceTest, AFrameIsTheSameHoweverItIsReached)
{
    uint32_t at = disc.tracks[4].start + 1234;
    std::vector<int16_t> whole = read(at, 40), pieces;
    // Steps of 7 do not divide 40, so five reads of 7 frames are followed by one of 5, and block
    // edges fall at uneven places.
    for (uint32_t f = 0; f < 40; f += 7) {
        auto p = read(at + f, std::min(7u, 40 - f));
        pieces.insert(pieces.end(), p.begin(), p.end());
    }
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(read(at, 40), whole);
}

TEST_F(DemoMusicSourceTest, EveryTrackIsAudibleUnclippedAndFadesAtItsEdges)
{
    for (size_t t = 0; t < disc.tracks.size(); ++t) {
        uint32_t start = disc.tracks[t].start;
        // The last track has no successor, so the lead-out ends it.
        uint32_t end = t + 1 < disc.tracks.size() ? disc.tracks[t + 1].start : disc.leadOut;
        auto body = read(start + 750, 750);  // seconds 10 to 20
        double sum = 0;
        int peak = 0;
        for (int16_t s : body) {
            sum += double(s) * s;
            peak = std::max(peak, std::abs(int(s)));
        }
        double rms = std::sqrt(sum / double(body.size()));
        EXPECT_GT(rms, 1500) << "track " << t + 1;
        EXPECT_LT(peak, 32000) << "track " << t + 1;
        auto first = read(start, 1), last = read(end - 1, 1);
        EXPECT_LT(std::abs(first[0]) + std::abs(first[1]), 4) << "track " << t + 1;
        EXPECT_LT(std::abs(last.back()), 200) << "track " << t + 1;
    }
    EXPECT_EQ(read(0, 10), std::vector<int16_t>(10 * SAMPLES_PER_FRAME * 2, 0)) << "before the first track";
}

TEST_F(DemoMusicSourceTest, NoTwoTracksSoundAlike)
{
    // Ten seconds of each track's left channel, compared as vectors: the
    // same music in another key or tempo still correlates far less.
    std::vector<std::vector<double>> tracks;
    for (const auto& t : disc.tracks) {
        auto s = read(t.start + 300, 750);
        std::vector<double> v;
        for (size_t i = 0; i < s.size(); i += 2) v.push_back(s[i]);
        tracks.push_back(v);
    }
    for (size_t a = 0; a < tracks.size(); ++a) {
        for (size_t b = a + 1; b < tracks.size(); ++b) {
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < tracks[a].size(); ++i) {
                ab += tracks[a][i] * tracks[b][i];
                aa += tracks[a][i] * tracks[a][i];
                bb += tracks[b][i] * tracks[b][i];
            }
            // Dividing by both energies makes the result independent of loudness, and the absolute
            // value also catches an inverted copy. A silent track gives 0/0, a NaN, which fails
            // the comparison too.
            EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb), 0.3) << "tracks " << a + 1 << " and " << b + 1;
        }
    }
}

}  // namespace
