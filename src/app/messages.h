#pragma once
#include <string>

namespace talv {

// A message on stderr; the names in it (from the command line, from
// sheets) as the terminal can show them.
void tell(const std::string& message);

} // namespace talv
