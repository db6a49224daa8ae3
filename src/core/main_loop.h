#pragma once
#include <cstdint>

class Player;

// The main loop and the key dispatcher.
class MainLoop {
public:
    explicit MainLoop(Player& player) : p(player) {}

    void mainLoop();
    void waitWhilePlaying();
    void dispatchKey();

private:
    Player& p;
};
