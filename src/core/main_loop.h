#pragma once
#include <cstdint>

namespace talv {

class Player;

// The main loop and the key dispatcher.
class MainLoop {
public:
    explicit MainLoop(Player& player) : p(player) {}

    // Set once the loop has started, for those who watch the player.
    bool running = false;

    void mainLoop();
    void waitWhilePlaying();
    void dispatchKey();
    // Discards waiting keys and draws one random number, as most commands end.
    void commonEnd();
    // The * key: the addressing mode and a line that names it.
    void toggleAddressingMode();

private:
    Player& p;
};

} // namespace talv
