#pragma once
#include <cstdint>
#include <string>

namespace talv {

class Player;

// Everything between the program's start and the first pass of the main
// loop, and the two screens that end the program early.
class StartUp {
public:
    explicit StartUp(Player& player) : p(player) {}

    int16_t probeAttempts = 0;

    // Program entry: never returns (the program ends by throwing ProgramEnd).
    void startUp();
    void initialise();
    void startUpSequence();
    void findDrives();
    void probeDrive();
    void promptPowerOn();
    [[noreturn]] void showMscdexMissing();
    [[noreturn]] void showMscdexTooOld();
    [[noreturn]] void showExitScreen();
    // The Q key: a cleared light-grey screen and the end.
    [[noreturn]] void quit();

private:
    Player& p;
};

} // namespace talv
