#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace talv {

class Player;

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
    explicit Screens(Player& player) : p(player) {}

    std::string titleText = "TALVERN Compact Disc Player";

    // Help page on page 1, then the main screen on page 0.
    void drawStartScreens();
    void drawHelpPage();
    void drawMainScreen();
    // The empty digit box; the disc holds neither audio nor data until read.
    void drawDigitBox();
    void drawTotalsBox();
    void drawPanelFrame();
    // Page 1 for up to 20 seconds; a key ends it early and stays unread.
    void showHelpPage();
    void showDriveInfo();
    void showCreditLine();
    // An empty black box on rows 6-10 with half-row top and bottom edges.
    void drawInfoBox(int column, int width);

private:
    Player& p;
};

} // namespace talv
