// Choosing a track by number: which first digits are taken at once, the
// prompt that waits for a second one, the number put back to the last audio
// track, and the range a track repeat is given.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"

using namespace talv;
using protocol::Command;

namespace {

constexpr uint32_t TRACK_FRAMES = 30 * 75;

// Audio tracks of thirty seconds from 00:02:00; with dataAround, track 1
// and the last track hold data and the audio runs from track 2.
VirtualDisc discOf(int audioTracks, bool dataAround = false)
{
    VirtualDisc disc;
    const int count = audioTracks + (dataAround ? 2 : 0);
    for (int t = 0; t < count; ++t) {
        const bool data = dataAround && (t == 0 || t == count - 1);
        disc.tracks.push_back(VirtualTrack{talv::msfFrames(0, 2, 0) + uint32_t(t) * TRACK_FRAMES,
                                           uint8_t(data ? 0x41 : 0x01), 0});
    }
    disc.leadOut = talv::msfFrames(0, 2, 0) + uint32_t(count) * TRACK_FRAMES;
    return disc;
}

uint32_t trackStart(const VirtualDisc& disc, int track) { return disc.tracks[size_t(track - 1)].start; }

struct EntryRun {
    VirtualDisc disc;
    Rig rig;
    size_t playsBefore = 0;

    explicit EntryRun(VirtualDisc d) : disc(std::move(d))
    {
        rig.load(oneDrive(driveWith(disc)));
        rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60);
        rig.runFor(2);
        playsBefore = rig.playRequests().size();
    }
    // Each key half a second after the last; then time for the entry to end.
    void press(const std::vector<KeyCommand>& keys)
    {
        double at = rig.now() + 0.5;
        for (const KeyCommand& k : keys) {
            rig.key(at, k);
            at += 0.5;
        }
        rig.runUntil(at + 2);
    }
    std::vector<rig_requests::PlayRequest> newPlays() const
    {
        auto plays = rig.playRequests();
        return {plays.begin() + long(playsBefore), plays.end()};
    }
    std::string prompt() const { return rig.text(PROMPT_ROW, 24, 46); }
};

struct DiscKind {
    const char* name;
    int audioTracks;
    bool dataAround;
};
const DiscKind EIGHT{"8 tracks", 8, false};
const DiscKind TEN{"10 tracks", 10, false};
const DiscKind TWELVE{"12 tracks", 12, false};
const DiscKind TWENTY_FIVE{"25 tracks", 25, false};
const DiscKind NINETY_NINE{"99 tracks", 99, false};
const DiscKind MIXED{"data track 1 and last, audio 2-12", 11, true};

const KeyCommand ENTER = "\r";
const KeyCommand ESC = "\x1b";
const KeyCommand BACKSPACE = "\b";

TEST(TrackEntry, FirstDigitsTheSecondDigitAndTheLastAudioTrack)
{
    struct Case {
        DiscKind disc;
        std::vector<KeyCommand> keys;
        bool waits;     // the first digit shows the prompt and waits
        int playsFrom;  // 0: nothing is played
    } cases[] = {
        {EIGHT, {"3"}, false, 3},
        {EIGHT, {"9"}, false, 8},
        {TEN, {"1", "0"}, true, 10},
        {TEN, {"2"}, false, 2},
        {TWELVE, {"2"}, false, 2},
        {TWELVE, {"1", "1"}, true, 11},
        {TWELVE, {"1", "5"}, true, 12},
        {TWELVE, {"1", ENTER}, true, 1},
        {TWELVE, {"1", " "}, true, 1},
        {TWELVE, {"1", BACKSPACE, "3"}, true, 3},
        {TWELVE, {"1", "x", "0"}, true, 10},
        {TWELVE, {"1", ESC}, true, 0},
        {TWENTY_FIVE, {"2", "5"}, true, 25},
        {TWENTY_FIVE, {"2", "9"}, true, 25},
        {TWENTY_FIVE, {"3"}, false, 3},
        {NINETY_NINE, {"9", "9"}, true, 99},
        {NINETY_NINE, {"9", ENTER}, true, 9},
        {NINETY_NINE, {"1", "0"}, true, 10},
        {MIXED, {"1", ENTER}, true, 2},
        {MIXED, {"1", "3"}, true, 12},
        {MIXED, {"2"}, false, 2},
    };
    for (const Case& c : cases) {
        std::string keys;
        for (const KeyCommand& k : c.keys) keys += k == ENTER ? "<Enter>" : k == ESC ? "<Esc>" : k == BACKSPACE ? "<BS>" : k;
        SCOPED_TRACE(std::string(c.disc.name) + " keys " + keys);
        EntryRun run(discOf(c.disc.audioTracks, c.disc.dataAround));
        const int lastAudio = c.disc.audioTracks + (c.disc.dataAround ? 1 : 0);
        run.rig.key(run.rig.now() + 0.5, c.keys[0]);
        run.rig.runFor(0.8);
        if (c.waits) {
            EXPECT_EQ(run.prompt(), "    Start Track:  " + c.keys[0] + "    ");
            EXPECT_TRUE(run.newPlays().empty());
        } else {
            EXPECT_EQ(run.prompt(), std::string(23, ' '));
        }
        run.press({c.keys.begin() + 1, c.keys.end()});
        auto plays = run.newPlays();
        if (c.playsFrom == 0) {
            EXPECT_TRUE(plays.empty());
            EXPECT_EQ(run.prompt(), std::string(23, ' '));
            continue;
        }
        ASSERT_EQ(plays.size(), 1u);
        // To the end of the last audio track, held back before a lead-out.
        EXPECT_EQ(plays[0].startFrame, trackStart(run.disc, c.playsFrom));
        const uint32_t audioEnd =
            c.disc.dataAround ? trackStart(run.disc, lastAudio + 1) : run.disc.leadOut - 34;
        EXPECT_EQ(plays[0].endFrame(), audioEnd);
        EXPECT_TRUE(run.rig.drive().playing());
        EXPECT_EQ(run.prompt(), std::string(23, ' '));
    }
}

// The request itself: Red Book start bytes frame, second, minute, 0, and
// one sector less than the frames to the end.
TEST(TrackEntry, PlayRequestCarriesTheTrackStartAndLength)
{
    EntryRun run(discOf(12));
    run.press({"1", "1"});
    auto play = rig_requests::lastOf(run.rig.trace, Command::PlayAudio);
    ASSERT_TRUE(play);
    const uint32_t start = trackStart(run.disc, 11);  // 05:02:00
    EXPECT_EQ(play->headerBytes(protocol::header::PLAY_START, 4), (std::vector<uint8_t>{0, 2, 5, 0}));
    EXPECT_EQ(play->headerDword(protocol::header::PLAY_SECTORS), run.disc.leadOut - 34 - start - 1);
}

TEST(TrackEntry, EndTrackInTrackRepeatSetsTheRangeWithoutPlaying)
{
    struct Case {
        const char* name;
        int audioTracks;
        std::vector<KeyCommand> keys;
        bool asksEnd;
        int first, last;  // the range handed on
    } cases[] = {
        {"start after end", 12, {"5", "3"}, true, 3, 5},
        {"two-digit end", 12, {"5", "1", "0"}, true, 5, 10},
        {"empty end is the last track", 12, {"5", ENTER}, true, 5, 12},
        {"end above the last track", 12, {"5", "1", "9"}, true, 5, 12},
        {"the last track", 7, {"7"}, false, 7, 7},
        {"raised to the last track", 12, {"1", "5"}, false, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRun run(discOf(c.audioTracks));
        run.rig.player.state.repeat.repeatMode = RepeatMode::TrackRepeat;
        run.press({c.keys.begin(), c.keys.end() - 1});
        if (c.asksEnd) {
            EXPECT_EQ(run.prompt().substr(0, 17), "      End Track: ");
        }
        run.press({c.keys.back()});
        const Player& p = run.rig.player;
        EXPECT_EQ(p.playPosition.trackRangeFirst(), c.first);
        EXPECT_EQ(p.playPosition.trackRangeLast(), c.last);
        EXPECT_EQ(p.state.repeat.repeatBeginTrack, c.first);
        EXPECT_EQ(p.state.repeat.repeatFinishTrack, c.last);
        // The new range waits for the current play to end.
        EXPECT_TRUE(run.newPlays().empty());
        EXPECT_EQ(run.prompt(), std::string(23, ' '));
    }
}

TEST(TrackEntry, EscAtTheEndPromptKeepsTheStartTrack)
{
    EntryRun run(discOf(12));
    Player& p = run.rig.player;
    p.state.repeat.repeatMode = RepeatMode::TrackRepeat;
    p.state.repeat.repeatFinishTrack = 9;
    p.playPosition.setTrackRange(p.playPosition.trackRangeFirst(), 9);
    run.press({"4", ESC});
    EXPECT_EQ(p.state.repeat.repeatBeginTrack, 4);
    EXPECT_EQ(p.playPosition.trackRangeFirst(), 4);
    EXPECT_EQ(p.state.repeat.repeatFinishTrack, 9);
    EXPECT_EQ(p.playPosition.trackRangeLast(), 9);
    EXPECT_TRUE(run.newPlays().empty());
    EXPECT_EQ(run.prompt(), std::string(23, ' '));
    // Esc ended the entry only; the next one ends the program.
    EXPECT_FALSE(run.rig.ended());
    run.rig.key(run.rig.now() + 0.5, ESC);
    EXPECT_TRUE(run.rig.runToEnd(20));
}

} // namespace
