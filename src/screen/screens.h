#pragma once
#include <cstdint>
#include <string>

class Player;

// The main screen, the help page and the information lines.
class Screens {
public:
    explicit Screens(Player& player) : p(player) {}

    std::string titleText = "TALVERN Compact Disc Player";

    void drawStartScreens();
    void drawHelpPage();
    void drawMainScreen();
    void drawDigitBox();
    void drawTotalsBox();
    void drawPanelFrame();
    void showHelpPage();
    void showDriveInfo();
    void showCreditLine();
    void drawInfoBox(int column, int width);

private:
    Player& p;
};
