// The right box of the main screen: empty once a disc is read, the drive
// list in it only while a drive is asked for.
#include <gtest/gtest.h>

#include "modes/modes_rig.h"
#include "screen/colours.h"

namespace {

void expectEmptyRightBox(Rig& rig)
{
    EXPECT_EQ(rig.text(6, 57, 78), std::string(22, char(223)));
    for (int row = 7; row <= 9; ++row) EXPECT_EQ(rig.text(row, 57, 78), std::string(22, ' ')) << "row " << row;
    EXPECT_EQ(rig.text(10, 57, 78), std::string(22, char(220)));
    EXPECT_EQ(rig.background(8, 70), Colours::backColour);
    EXPECT_EQ(rig.text(5, 57, 78), std::string(22, ' '));
    EXPECT_EQ(rig.player.state.panel.repeatPanel, RepeatPanel::None);
    EXPECT_FALSE(rig.player.state.panel.driveListShown);
}

TEST(RightBox, EmptyOnceTheDiscIsRead)
{
    Rig rig;
    rig.load(oneDrive(driveWith(tenTrackDisc())));
    // The drive list stands while the drive is probed...
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(7, 56, 63) == "  Drive "; }, 60));
    // ...and the disc takes it away.
    ASSERT_TRUE(rig.runUntil([&] { return rig.discReady() && rig.drive().playing(); }, 60));
    expectEmptyRightBox(rig);
    // The repeat caps are the plain ones: F9 skips.
    EXPECT_EQ(rig.foreground(15, 57), Colours::backColour);
}

TEST(RightBox, DrivePromptAnsweredWithSOrEscTakesTheListAway)
{
    for (const char* answer : {"S", "\x1b"}) {
        ModesRun run;
        Rig& rig = run.rig;
        rig.type(rig.now() + 0.2, "d");
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 41) == "   Drive Number:  "; }, 5));
        EXPECT_EQ(rig.text(7, 56, 63), "  Drive ") << "answer " << int(answer[0]);
        rig.type(rig.now() + 0.2, answer);
        ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 41) != "   Drive Number:  "; }, 5));
        rig.runFor(1.5);
        SCOPED_TRACE(int(answer[0]));
        expectEmptyRightBox(rig);
        EXPECT_FALSE(rig.ended());
    }
}

} // namespace

namespace {

TEST(RightBox, SoftKeysFollowThePanelAfterTheDrivePictureWasErased)
{
    // Esc at the drive prompt erases the drive picture; the time panel
    // shown and taken away after it must give F9 and F10 back all the same.
    ModesRun run;
    Rig& rig = run.rig;
    rig.type(rig.now() + 0.2, "d");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 41) == "   Drive Number:  "; }, 5));
    rig.type(rig.now() + 0.2, "\x1b");
    ASSERT_TRUE(rig.runUntil([&] { return rig.text(12, 24, 41) != "   Drive Number:  "; }, 5));
    rig.runFor(1.5);
    ASSERT_FALSE(rig.player.state.picture.shown);
    run.type("RR");
    ASSERT_EQ(run.panel(), RepeatPanel::TimePanel);
    EXPECT_EQ(rig.platform.functionKeyString(9), 'S');
    EXPECT_EQ(rig.platform.functionKeyString(10), '|');
    run.type("R");
    ASSERT_EQ(run.panel(), RepeatPanel::None);
    EXPECT_EQ(rig.platform.functionKeyString(9), '\'');
    EXPECT_EQ(rig.platform.functionKeyString(10), 'L');
    // The caps show it too: no section marker on F9, the stereo sign on F10.
    EXPECT_EQ(rig.foreground(15, 57), Colours::backColour);
    EXPECT_EQ(rig.text(15, 62, 64), " S ");
    // F9 skips to the next track; F10 changes the channels.
    const size_t plays = rig.playRequests().size();
    rig.functionKey(rig.now() + 0.1, 9);
    rig.runFor(2);
    EXPECT_EQ(rig.player.state.repeat.repeatMode, RepeatMode::Normal);
    EXPECT_EQ(rig.text(2, 1, 80).find(char(22)), std::string::npos) << "a section bar was drawn";
    ASSERT_GT(rig.playRequests().size(), plays);
    EXPECT_EQ(rig.playRequests().back().startFrame, framesAt(5, 2));
    rig.functionKey(rig.now() + 0.1, 10);
    rig.runFor(1);
    EXPECT_EQ(rig.player.state.channels.channelMode, ChannelMode::LeftOnly);
}

} // namespace
