// The N key's track list, through the player: drawn on the second page in
// the help page's colours, a page per key, the key discarded, and the main
// screen back as it was.
#include <gtest/gtest.h>

#include "rig/discs.h"
#include "rig/rig.h"
#include "screen/colours.h"

using namespace talv;

namespace {

constexpr uint8_t DATA = 0x41;

// Playing, past the start of the play (which discards keys typed while
// the drive spins up).
bool settled(Rig& rig)
{
    // A disc with data is not played by itself: P plays its audio.
    if (!rig.runUntil([&] { return rig.loopRunning() && rig.discReady(); }, 60)) return false;
    if (!rig.drive().playing()) rig.type(rig.now() + 0.5, "P");
    if (!rig.runUntil([&] { return rig.drive().playing(); }, 30)) return false;
    rig.runFor(2);
    return rig.drive().playing();
}

struct ListRun {
    Rig rig;
    TextScreen::Page mainBefore{}, helpBefore{};

    explicit ListRun(VirtualDisc disc)
    {
        rig.load(oneDrive(driveWith(std::move(disc))));
        EXPECT_TRUE(settled(rig)) << rig.screenDump();
        mainBefore = rig.platform.screen().page(0);
        helpBefore = rig.platform.screen().page(1);
    }
    // A row of the page in view, without its trailing blanks.
    std::string row(int r)
    {
        std::string text = rig.text(r, 1, 80);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    bool listUp() { return rig.platform.screen().visiblePage() == 1 && row(1) != HELP_TOP; }
    static constexpr const char* HELP_TOP = "  Keys       Operating Functions";
    bool mainScreenUp() { return rig.platform.screen().visiblePage() == 0; }
};

VirtualDisc mixedDiscWithText()
{
    VirtualDisc disc = makeDisc({{0, 2, 0, DATA}, {10, 0, 0}, {14, 30, 0}}, {20, 0, 0});
    disc.text.title = "Live";
    disc.text.performer = "The Band";
    disc.text.tracks = {{1, "", "", ""}, {2, "Opening", "", ""}, {3, "Encore", "A Guest", ""}};
    return disc;
}

TEST(TrackList, ShowsTheTracksAndTheirTextUntilAKeyAndGivesTheMainScreenBack)
{
    ListRun run(mixedDiscWithText());
    Rig& rig = run.rig;
    rig.type(rig.now() + 0.5, "n");
    ASSERT_TRUE(rig.runUntil([&] { return run.listUp(); }, 5));
    rig.runFor(30);  // it stays up, however long
    ASSERT_TRUE(run.listUp());
    EXPECT_EQ(run.row(1), "  Live / The Band");
    EXPECT_EQ(run.row(3), "  Track  Start   Length   Title                           Performer");
    EXPECT_EQ(run.row(4), "   1     00:02   09:58    (data)");
    EXPECT_EQ(run.row(5), "   2     10:00   04:30    Opening");
    EXPECT_EQ(run.row(6), "   3     14:30   05:30    Encore                          A Guest");
    EXPECT_EQ(run.row(25).substr(0, 17), "  3 tracks, 20:00");
    const uint8_t inkOnPaper = uint8_t(Colours::paperAttribute << 4 | Colours::inkAttribute);
    for (const auto& line : rig.platform.screen().page(1)) {
        for (const TextScreen::Cell& c : line) ASSERT_EQ(c.attribute, inkOnPaper);
    }

    // X would change the paper colour: it is discarded, not carried out.
    rig.type(rig.now() + 0.5, "X");
    ASSERT_TRUE(rig.runUntil([&] { return run.mainScreenUp(); }, 5));
    rig.runFor(0.5);
    const TextScreen& s = rig.platform.screen();
    EXPECT_EQ(s.page(1), run.helpBefore) << "the help page is drawn again behind";
    // The main screen as it was, but for the clock that went on meanwhile.
    for (int r = 1; r <= 25; ++r) {
        if (r >= 7 && r <= 9) continue;  // the digits and the totals
        if (r == 3 || r == 4) continue;  // the ruler's and the scale's marks
        if (r == 12) continue;           // any key but P takes the key legend away
        EXPECT_EQ(s.page(0)[size_t(r - 1)], run.mainBefore[size_t(r - 1)]) << "row " << r;
    }
    EXPECT_EQ(rig.platform.keysLeft(), 0u);
}

TEST(TrackList, ALongDiscTakesAPageAKeyAndADiscWithoutTextHasNoTitles)
{
    VirtualDisc disc;
    for (uint32_t t = 0; t < 25; ++t) disc.tracks.push_back(VirtualTrack{msfFrames(0, 2 + t * 60, 0), 0x01, 0});
    disc.leadOut = msfFrames(0, 2 + 25 * 60, 0);
    ListRun run(disc);
    Rig& rig = run.rig;
    rig.type(rig.now() + 0.5, "N");
    ASSERT_TRUE(rig.runUntil([&] { return run.listUp(); }, 5));
    EXPECT_EQ(run.row(1), "  Tracks");
    EXPECT_EQ(run.row(3), "  Track  Start   Length");
    EXPECT_EQ(run.row(4), "   1     00:02   01:00");
    EXPECT_EQ(run.row(23), "  20     19:02   01:00");
    EXPECT_EQ(run.row(25).substr(51), "Any key: more tracks");
    rig.type(rig.now() + 0.5, " ");
    ASSERT_TRUE(rig.runUntil([&] { return run.row(4).substr(0, 4) == "  21"; }, 5));
    EXPECT_TRUE(run.listUp());
    EXPECT_EQ(run.row(4), "  21     20:02   01:00");
    EXPECT_EQ(run.row(8), "  25     24:02   01:00");
    EXPECT_EQ(run.row(9), "");
    EXPECT_EQ(run.row(25).substr(51), "Any key: back");
    const size_t stops = rig.requests(protocol::Command::StopAudio).size();
    rig.type(rig.now() + 0.5, " ");
    ASSERT_TRUE(rig.runUntil([&] { return run.mainScreenUp(); }, 5));
    rig.runFor(2);
    EXPECT_EQ(rig.requests(protocol::Command::StopAudio).size(), stops) << "the spaces did not pause";
    EXPECT_TRUE(rig.drive().playing());
}

TEST(TrackList, EscAndQStillEndTheProgram)
{
    for (const char* key : {"\x1b", "Q"}) {
        SCOPED_TRACE(key);
        ListRun run(mixedDiscWithText());
        Rig& rig = run.rig;
        rig.type(rig.now() + 0.5, "N");
        ASSERT_TRUE(rig.runUntil([&] { return run.listUp(); }, 5));
        rig.key(rig.now() + 0.5, key);
        EXPECT_TRUE(rig.runToEnd(60)) << rig.screenDump();
    }
}

// A new track's title on the message line: from the disc's CD-Text, until
// the next message, which always wins; a disc without text keeps the line
// as it is.
TEST(TrackTitle, ANewTracksTitleStandsOnTheMessageLineUntilTheNextMessage)
{
    ListRun run(mixedDiscWithText());
    Rig& rig = run.rig;
    auto line = [&] { return run.row(2); };
    ASSERT_TRUE(rig.runUntil([&] { return line() == "    Opening"; }, 5)) << rig.screenDump();
    rig.runFor(20);
    EXPECT_EQ(line(), "    Opening");
    rig.type(rig.now() + 0.5, "'");
    ASSERT_TRUE(rig.runUntil([&] { return line() == "    Encore / A Guest"; }, 10)) << rig.screenDump();
    rig.type(rig.now() + 0.5, "+");
    ASSERT_TRUE(rig.runUntil([&] { return line() == "    Volume  L 255  R 255"; }, 5));
    rig.runFor(6);
    EXPECT_EQ(line(), "") << "the message's hold clears the line, and the title stays gone";
}

TEST(TrackTitle, ADiscWithoutTextLeavesTheMessageLineAlone)
{
    Rig rig;
    rig.load(oneDrive(driveWith(makeDisc({{0, 2, 0}, {0, 30, 0}}, {1, 0, 0}))));
    ASSERT_TRUE(settled(rig));
    const std::string before = rig.text(2, 1, 80);
    ASSERT_TRUE(rig.runUntil([&] { return rig.player.ioctlQueries.qChannel().track.value() == 2; }, 60));
    rig.runFor(3);
    EXPECT_EQ(rig.text(2, 1, 80), before);
}

} // namespace
