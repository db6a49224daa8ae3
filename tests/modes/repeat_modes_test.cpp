// Track and section repeat: the keys and their state table, the marks to
// the frame, and what the continuation plays again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "modes/modes_rig.h"
#include "screen/colours.h"

namespace {

using C = Colours;

int markerCellColour(Rig& rig)
{
    const std::string ruler = rig.text(3);
    const size_t at = ruler.find(char(4));
    return at == std::string::npos ? -1 : rig.foreground(3, int(at) + 1);
}

const std::string BAR_GLYPH(1, char(22));

// Every row of the state table, each from a fresh start in normal play.
TEST(RepeatStateTable, EachKeyInEachState)
{
    struct Case {
        const char* keys;
        RepeatMode mode;
        RepeatPanel panel;
        SectionBar bar;
        int marker;
    } cases[] = {
        {"R", RepeatMode::TrackRepeat, RepeatPanel::TrackPanel, SectionBar::None, C::lightMagentaColour},
        {"BR", RepeatMode::Normal, RepeatPanel::None, SectionBar::None, C::greenColour},
        {"RR", RepeatMode::SectionRepeat, RepeatPanel::TimePanel, SectionBar::None, C::lightCyanColour},
        {"SR", RepeatMode::TrackRepeat, RepeatPanel::TrackPanel, SectionBar::None, C::lightMagentaColour},
        {"SSR", RepeatMode::TrackRepeat, RepeatPanel::TrackPanel, SectionBar::None, C::lightMagentaColour},
        {"RRR", RepeatMode::Normal, RepeatPanel::None, SectionBar::None, C::greenColour},
        {"S", RepeatMode::SectionRepeat, RepeatPanel::None, SectionBar::Drawn, C::lightCyanColour},
        {"SS", RepeatMode::SectionRepeat, RepeatPanel::None, SectionBar::TakenAway, C::lightCyanColour},
        {"SSS", RepeatMode::Normal, RepeatPanel::None, SectionBar::None, C::greenColour},
        {"BS", RepeatMode::SectionRepeat, RepeatPanel::TimePanel, SectionBar::None, C::lightCyanColour},
        {"BSS", RepeatMode::Normal, RepeatPanel::TimePanel, SectionBar::None, C::greenColour},
        {"RS", RepeatMode::TrackRepeat, RepeatPanel::TrackPanel, SectionBar::None, C::lightMagentaColour},
        {"B", RepeatMode::Normal, RepeatPanel::TimePanel, SectionBar::None, C::greenColour},
        {"F", RepeatMode::Normal, RepeatPanel::TimePanel, SectionBar::None, C::greenColour},
        {"RRB", RepeatMode::SectionRepeat, RepeatPanel::TimePanel, SectionBar::None, C::lightCyanColour},
        {"RB", RepeatMode::TrackRepeat, RepeatPanel::TrackPanel, SectionBar::None, C::lightMagentaColour},
        {"RF", RepeatMode::TrackRepeat, RepeatPanel::TrackPanel, SectionBar::None, C::lightMagentaColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ModesRun run;
        run.type(c.keys);
        Rig& rig = run.rig;
        EXPECT_EQ(run.repeatState().repeatMode, c.mode);
        EXPECT_EQ(run.panel(), c.panel);
        EXPECT_EQ(run.repeatState().sectionBarState, c.bar);
        EXPECT_EQ(markerCellColour(rig), c.marker);
        // What each panel shows.
        switch (c.panel) {
        case RepeatPanel::TrackPanel:
            EXPECT_EQ(rig.text(7, 62, 74), "Track  Repeat");
            EXPECT_EQ(rig.text(8, 69, 73), "Begin");
            EXPECT_EQ(rig.text(9, 69, 74), "Finish");
            EXPECT_EQ(rig.text(6, 57, 59), std::string(3, char(223))) << "the empty box around it";
            break;
        case RepeatPanel::TimePanel:
            EXPECT_EQ(rig.text(5, 57, 78), " Begin  Repeat  Finish");
            EXPECT_EQ(rig.text(7, 65, 70), "Minute");
            EXPECT_EQ(rig.text(9, 65, 69), "Frame");
            // F9 shows the marker in the mode's colour, F10 the replay.
            EXPECT_EQ(rig.text(15, 57, 57), std::string(1, char(4)));
            EXPECT_EQ(rig.foreground(15, 57), c.marker);
            EXPECT_EQ(rig.text(15, 62, 63), std::string(1, char(179)) + char(27));
            break;
        case RepeatPanel::None:
            EXPECT_EQ(rig.text(5, 57, 78), std::string(22, ' '));
            EXPECT_EQ(rig.text(7, 57, 78), std::string(22, ' '));
            break;
        }
        const bool barShown = rig.text(2).find(BAR_GLYPH) != std::string::npos;
        EXPECT_EQ(barShown, c.bar == SectionBar::Drawn);
    }
}

// The track panel's numbers and the time panel's marks are those set.
TEST(RepeatPanels, ShowTheTracksAndTheMarks)
{
    ModesRun run;
    Rig& rig = run.rig;
    run.seekTo(framesAt(12, 30, 40));
    run.type("B");
    const MsfTime begin = rig.player.playPosition.sectionMarks.start;
    EXPECT_EQ(begin.minute, 12);
    EXPECT_EQ(rig.text(7, 60, 61), "12");
    EXPECT_EQ(rig.text(8, 60, 61), std::to_string(begin.second));
    EXPECT_EQ(rig.text(9, 60, 61), (begin.frame < 10 ? " " : "") + std::to_string(begin.frame));
    // The finish is still the lead-out, 50:02:00.
    EXPECT_EQ(rig.text(7, 75, 76), "50");
    EXPECT_EQ(rig.text(8, 75, 76), " 2");
    EXPECT_EQ(rig.text(9, 75, 76), " 0");

    run.type("RR");               // normal with the time panel goes to no panel; then track repeat
    run.seekTo(framesAt(17, 0));  // track 4
    run.type("B");
    run.seekTo(framesAt(32, 0));  // track 7
    run.type("F");
    EXPECT_EQ(run.repeatState().repeatBeginTrack, 4);
    EXPECT_EQ(run.repeatState().repeatFinishTrack, 7);
    EXPECT_EQ(rig.text(8, 64, 65), " 4");
    EXPECT_EQ(rig.text(9, 64, 65), " 7");
}

// The bar over the ruler runs from the begin minute to the finish minute.
TEST(SectionBar, FromBeginMinuteToFinishMinute)
{
    struct Case {
        MsfTime start, end;
        int first, last;  // columns drawn; none when last < first
    } cases[] = {
        {{3, 10, 0}, {7, 0, 0}, 4, 8},
        {{75, 0, 0}, {85, 0, 0}, 76, 80},
        {{20, 0, 0}, {10, 0, 0}, 21, 11},
    };
    for (const Case& c : cases) {
        ModesRun run;
        Rig& rig = run.rig;
        rig.player.playPosition.sectionMarks = {c.start, c.end};
        run.type("S");
        const std::string row = rig.text(2);
        for (int column = 1; column <= 80; ++column) {
            const bool bar = column >= c.first && column <= c.last;
            EXPECT_EQ(row[size_t(column - 1)] == char(22), bar) << "column " << column;
        }
        // Drawn or not, the next S hides it and the one after ends the repeat.
        EXPECT_EQ(run.repeatState().sectionBarState, SectionBar::Drawn);
        run.type("S");
        EXPECT_EQ(run.repeatState().sectionBarState, SectionBar::TakenAway);
        run.type("S");
        EXPECT_EQ(run.repeatState().repeatMode, RepeatMode::Normal);
    }
}

// The marks set while playing, and the rules for marks in the wrong order.
TEST(SectionMarks, WrongOrderAndSameSecond)
{
    PlayPosition* position = nullptr;
    {
        // B in the finish's second: the finish goes to the lead-out.
        ModesRun run;
        position = &run.rig.player.playPosition;
        run.seekTo(framesAt(12, 30, 0));
        position->sectionMarks.end = {12, 30, 74};
        run.type("B", 0.2);
        ASSERT_EQ(position->sectionMarks.start.second, 30);
        EXPECT_EQ(position->sectionMarks.end, position->discRange.end);
        EXPECT_EQ(position->playRange.start, position->sectionMarks.start);
    }
    {
        // F before the begin: the begin goes to the disc start.
        ModesRun run;
        position = &run.rig.player.playPosition;
        run.seekTo(framesAt(20, 0));
        run.type("B", 0.2);
        run.seekTo(framesAt(10, 0));
        run.type("F", 0.2);
        EXPECT_EQ(position->sectionMarks.start, position->discRange.start);
        EXPECT_EQ(position->sectionMarks.end.minute, 10);
    }
    {
        // C in section repeat after the finish: the begin mark goes to the
        // track's start, and the finish, now before it, to the lead-out.
        ModesRun run;
        position = &run.rig.player.playPosition;
        run.seekTo(framesAt(10, 0));
        run.type("B", 0.2);
        run.seekTo(framesAt(12, 0));
        run.type("FS", 0.2);
        ASSERT_EQ(run.repeatState().repeatMode, RepeatMode::SectionRepeat);
        run.seekTo(framesAt(20, 30));
        run.type("C", 0.2);
        EXPECT_EQ(position->sectionMarks.start, (MsfTime{20, 2, 0}));
        EXPECT_EQ(position->sectionMarks.end, position->discRange.end);
        // The panel shows the finish it now has.
        EXPECT_EQ(run.rig.text(7, 75, 76), "50");
        EXPECT_EQ(run.rig.text(8, 75, 76), " 2");
    }
}

// B and F mark the frame playing as the key is pressed, wherever in the
// second it comes: the player sleeps until the next second is due, and the
// key that wakes it must not act on the report read before the sleep.
TEST(SectionMarks, SetToTheFramePlayingWhenTheKeyIsPressed)
{
    struct Case {
        double begin, finish;  // seconds after the play reached 00:06:00
    } cases[] = {{0.72, 1.95}, {0.05, 1.5}, {0.6, 1.3}, {0.99, 1.01}, {0.3, 2.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << " " << c.finish);
        ModesRun run;
        Rig& rig = run.rig;
        PlayPosition& position = rig.player.playPosition;
        run.seekTo(framesAt(0, 5, 10));
        // The head moves a frame every 1/75 s: the next whole second is due
        // this long from now, to within a frame.
        const double second = rig.now() + (75 - rig.drive().headFrame() % 75) / 75.0;
        auto pressAt = [&](double at, const char* key) {
            rig.runUntil(second + at - 0.0005);
            const uint32_t head = rig.drive().headFrame();
            rig.type(second + at, key);
            rig.runUntil(second + at + 0.001);
            return head;
        };
        const uint32_t begin = pressAt(c.begin, "B");
        const uint32_t finish = pressAt(c.finish, "F");
        rig.runFor(0.5);
        const uint32_t beginMark = PlayPosition::msfToFrames(position.sectionMarks.start);
        const uint32_t finishMark = PlayPosition::msfToFrames(position.sectionMarks.end);
        EXPECT_NEAR(double(beginMark), double(begin), 1.0);
        EXPECT_NEAR(double(finishMark), double(finish), 1.0);
        EXPECT_LT(beginMark, finishMark);
    }
}

// Section repeat plays from the begin mark to the finish mark, to the frame,
// again and again; after the pass limit play goes on normally.
TEST(SectionRepeat, RestartsToTheFrameUpToThePassLimit)
{
    ModesRun run;
    Rig& rig = run.rig;
    run.seekTo(framesAt(5, 0, 17));
    rig.runFor(1.3);
    run.type("B", 0.2);
    rig.runFor(2.6);
    run.type("FS", 0.2);
    const MsfRange marks = rig.player.playPosition.sectionMarks;
    const uint32_t begin = PlayPosition::msfToFrames(marks.start);
    const uint32_t finish = PlayPosition::msfToFrames(marks.end);
    ASSERT_GT(finish, begin + 75);
    // The marks are positions the drive reported, frames and all.
    bool reported = false;
    for (const TraceRecord& r : rig.requests(protocol::IoctlInput::QChannel))
        reported |= rig_requests::decodeQReport(r).discFrameNumber() == begin;
    EXPECT_TRUE(reported);
    ASSERT_EQ(rig.player.state.repeat.repeatMode, RepeatMode::SectionRepeat);
    EXPECT_EQ(rig.player.state.panel.repeatPanel, RepeatPanel::TimePanel);
    const size_t before = rig.playRequests().size();
    // Let the disc's play end soon so that the section starts.
    run.seekTo(framesAt(49, 58));
    const size_t seekPlay = rig.playRequests().size();
    rig.runFor(600);
    std::vector<rig_requests::PlayRequest> plays = rig.playRequests();
    plays.erase(plays.begin(), plays.begin() + long(seekPlay));
    ASSERT_GT(seekPlay, before);
    size_t sections = 0;
    while (sections < plays.size() && plays[sections].startFrame == begin) {
        EXPECT_EQ(plays[sections].endFrame(), finish) << "pass " << sections;
        ++sections;
    }
    EXPECT_EQ(sections, 33u);
    ASSERT_GT(plays.size(), sections);
    // Then the disc plays on as in normal play, from its start.
    EXPECT_EQ(plays[sections].startFrame, framesAt(0, 2));
    EXPECT_EQ(rig.player.state.repeat.repeatMode, RepeatMode::Normal);
    EXPECT_EQ(run.markerColour(), C::greenColour);
}

// A section too short to be asked for is refused at every restart; the
// refusals count toward the pass limit like plays, then play goes on
// normally.
TEST(SectionRepeat, RefusedRestartsCountToThePassLimit)
{
    ModesRun run;
    Rig& rig = run.rig;
    run.seekTo(framesAt(10, 0));
    run.type("B", 0.2);
    run.seekTo(framesAt(12, 0));
    run.type("FS", 0.2);
    ASSERT_EQ(run.repeatState().repeatMode, RepeatMode::SectionRepeat);
    PlayPosition& position = rig.player.playPosition;
    position.sectionMarks = {{10, 0, 0}, {10, 0, 1}};
    position.playRange = position.sectionMarks;
    run.seekTo(framesAt(49, 58));
    const size_t from = rig.playRequests().size();
    const size_t beepsBefore = rig.platform.beeps.size();
    // Each refused restart still waits the moment a play needs to start.
    rig.runFor(40);
    EXPECT_EQ(rig.platform.beeps.size() - beepsBefore, 33u);
    EXPECT_EQ(run.repeatState().repeatMode, RepeatMode::Normal);
    ASSERT_EQ(rig.playRequests().size(), from + 1);
    EXPECT_EQ(rig.playRequests()[from].startFrame, framesAt(0, 2));
    EXPECT_TRUE(rig.drive().playing());
}

// Marks the drive cannot play as they stand: the start in a data track,
// the finish past the lead-out.
TEST(SectionRepeat, MarksOnADataTrackOrPastTheLeadOut)
{
    struct Case {
        const char* name;
        VirtualDisc disc;
        MsfRange marks;
        uint32_t start, end;
    } cases[] = {
        {"begin in the data track",
         makeDisc({{0, 2, 0, 0x41}, {5, 0, 0}, {10, 0, 0}}, {20, 0, 0}),
         {{1, 0, 0}, {6, 0, 0}},
         framesAt(5, 0),
         framesAt(6, 0)},
        {"finish past the lead-out",
         tenTrackDisc(),
         {{49, 0, 0}, {60, 0, 0}},
         framesAt(49, 0),
         framesAt(50, 2) - 1 - 33},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModesRun run(c.disc);
        Rig& rig = run.rig;
        run.type("RR");
        rig.player.playPosition.sectionMarks = c.marks;
        const size_t before = rig.playRequests().size();
        rig.player.repeatModes.restartForRepeat();
        ASSERT_GT(rig.playRequests().size(), before);
        EXPECT_EQ(rig.playRequests().back().startFrame, c.start);
        EXPECT_EQ(rig.playRequests().back().endFrame(), c.end);
    }
}

// Track repeat of tracks 3-5 for an hour: 3, 4, 5, 3, 4, 5...
TEST(TrackRepeat, ThreeToFiveForAnHour)
{
    ModesRun run;
    Rig& rig = run.rig;
    run.type("R");
    run.seekTo(framesAt(12, 0));  // track 3
    run.type("B", 0.2);
    run.seekTo(framesAt(22, 0));  // track 5
    run.type("F", 0.2);
    run.seekTo(framesAt(49, 58));
    const size_t from = rig.playRequests().size();
    const size_t reportsFrom = rig.requests(protocol::IoctlInput::QChannel).size();
    rig.runFor(3600);
    std::vector<rig_requests::PlayRequest> plays = rig.playRequests();
    plays.erase(plays.begin(), plays.begin() + long(from));
    ASSERT_GE(plays.size(), 4u);
    for (const auto& p : plays) {
        EXPECT_EQ(p.startFrame, framesAt(10, 2));
        EXPECT_EQ(p.endFrame(), framesAt(25, 2));
    }
    std::vector<int> tracks;
    const auto reports = rig.requests(protocol::IoctlInput::QChannel);
    for (size_t i = reportsFrom; i < reports.size(); ++i) {
        const int track = talv::fromBcd(rig_requests::decodeQReport(reports[i]).track);
        if (track != 0 && (tracks.empty() || tracks.back() != track)) tracks.push_back(track);
    }
    // The end of the disc's own play comes first.
    ASSERT_EQ(tracks.front(), 10);
    tracks.erase(tracks.begin());
    ASSERT_GE(tracks.size(), 9u);
    for (size_t i = 0; i < tracks.size(); ++i) EXPECT_EQ(tracks[i], 3 + int(i % 3)) << "at " << i;
}

// A track range is played as given on a disc whose data track comes first;
// data tracks closing a disc still end a range with the last audio track.
TEST(TrackRepeat, RangeOfOneTrackOnAMixedDisc)
{
    struct Case {
        const char* name;
        VirtualDisc disc;
        int16_t first, last;
        uint32_t start, end;
    } cases[] = {
        {"data first", makeDisc({{0, 2, 0, 0x41}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0}}, {20, 0, 0}), 3, 3,
         framesAt(10, 0), framesAt(15, 0)},
        {"data last", makeDisc({{0, 2, 0}, {5, 0, 0}, {10, 0, 0}, {15, 0, 0, 0x41}}, {20, 0, 0}), 2, 4, framesAt(5, 0),
         framesAt(15, 0)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModesRun run(c.disc);
        Rig& rig = run.rig;
        run.type("R");
        run.repeatState().repeatBeginTrack = c.first;
        run.repeatState().repeatFinishTrack = c.last;
        const size_t before = rig.playRequests().size();
        run.repeat().restartForRepeat();
        ASSERT_GT(rig.playRequests().size(), before);
        EXPECT_EQ(rig.playRequests().back().startFrame, c.start);
        EXPECT_EQ(rig.playRequests().back().endFrame(), c.end);
    }
}

} // namespace
