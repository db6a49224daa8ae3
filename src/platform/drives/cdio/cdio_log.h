#pragma once
// libcdio's messages. Its own handler prints to the terminal the player
// draws on and ends the program on an error; this one does neither. The
// messages wait here until someone takes them: the request trace when one
// is open, else the last errors are told once the program has ended.
#include <string>
#include <vector>

namespace talv::cdio_log {

// Installs the handler; call before the first libcdio call.
void install();
// The messages since the last call, oldest first ("cdio warning: ...").
std::vector<std::string> take();
// The errors of the whole run, the last few.
std::vector<std::string> errors();

}  // namespace talv::cdio_log
