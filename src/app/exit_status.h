#pragma once

namespace talv {

// How the program ends when it cannot play; the terminal tests check them.
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_NO_SOUND = 1;
constexpr int EXIT_NO_DRIVE = 1;

} // namespace talv
