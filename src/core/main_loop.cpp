#include "core/main_loop.h"

#include "core/player.h"

void MainLoop::mainLoop() {}
void MainLoop::waitWhilePlaying() {}
void MainLoop::dispatchKey() {}
