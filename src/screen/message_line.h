#pragma once
#include <cstdint>

class Player;

// The message line on row 2 and the function-key legend on row 12.
class MessageLine {
public:
    explicit MessageLine(Player& player) : p(player) {}

    int16_t legendShown = 0;

    void clearStatusLine();
    void holdStatusLine();
    void showKeyLegend();
    void hideKeyLegend();
    // Cursor to row 2, column 5 in text colours, as most messages start.
    void startMessage();

private:
    Player& p;
};
