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
    EXPECT_EQ(rig.player.keyPanel.repeatPanel, RepeatPanel::None);
    EXPECT_FALSE(rig.player.driveSelection.driveListShown);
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
