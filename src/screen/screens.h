#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace talv {

struct ScreenColours;
class Display;
class IoctlQueries;
class KeyPanel;
class MessageLine;

// The help page, rows 1-23, and the start-up hint on row 24.
inline constexpr std::array<std::string_view, 23> HELP_LINES = {
    "  Keys       Operating Functions",
    "",
    "  F1  E A    Eject  Accept disc",
    "  F2         Stop",
    "  F3   P     Play in active mode - Section repeat, etc.",
    "  F4  F9     Track skip reverse/forward",
    "  F5  F8     Minute skip",
    "  F6  F7     Skip 10 seconds",
    "  F10  L     Audio channel select",
    "  F11  B     Begin mark for track/section repeat",
    "  F12  F     Finish mark",
    "  1-9        First digit of starting track number",
    "  SPACEBAR   Pause/release",
    "  CURSOR     Slidecue play - Cursor left/right & down",
    "    D        Drives: 0-9  Drives  Show  Esc",
    "    G        Get Times-Track Elapsed/Remain/Disc Elapsed/Remain",
    "    Y        Yet-track scale on/off during track time",
    "  R   S      Repeat: track/time/normal  Section: repeat on/normal",
    "  C   W      Cue to track begin   Walk through tracks",
    "  /   K      Shuffleplay  Kick set L/R channels",
    "  M T O      Manage Que   Toggle Que on/off  Options",
    "  Q   U      Quit - exit with drive locked  Unlock",
    "  V Z X      Version/reset color  Z X color(EGA/VGA) dn/up(0-63)",
};
inline constexpr std::string_view HELP_HINT = "Set startup Drive/Paper/Ink: SET TALV= D0 P42 I63";

// The main screen, the help page and the information lines.
class Screens {
public:
    Screens(Display& display, ScreenColours& colours, MessageLine& messageLine, const IoctlQueries& ioctlQueries)
        : display_(display), colours_(colours), messageLine_(messageLine), ioctlQueries_(ioctlQueries)
    {
    }

    std::string titleText = "TALVERN Compact Disc Player";

    // The help page drawn on page 1 while page 0 stays in view.
    void drawHelpPageBehind();
    void drawHelpPage();
    // The main screen's paper, top line and black lower half.
    void drawMainScreenGround();
    // The totals box, the title and the labels.
    void drawMainScreenLabels();
    // The empty digit box.
    void drawDigitBox();
    void drawTotalsBox();
    void drawPanelFrame();
    // Page 1 for up to 20 seconds; a key ends it early and stays unread.
    void showHelpPage();
    void showDriveInfo();
    void showCreditLine();
    // The closing screen for up to ten seconds, then a cleared screen.
    void drawClosingScreen();
    // An empty black box on rows 6-10 with half-row top and bottom edges.
    void drawInfoBox(int column, int width);

private:
    Display& display_;
    ScreenColours& colours_;
    MessageLine& messageLine_;
    const IoctlQueries& ioctlQueries_;
};

} // namespace talv
