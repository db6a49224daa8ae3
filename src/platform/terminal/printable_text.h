#pragma once
#include <string>
#include <string_view>

namespace talv {

// TEXT as a terminal in the user's locale (LC_ALL, LC_CTYPE, LANG) can show
// it, for messages on stderr: every byte that is not part of a printable
// character of its encoding, control characters included (a terminal would
// obey them), written as \xNN. A file name in Latin-1 under a UTF-8 locale
// comes out as "caf\xE9.cue".
std::string printableText(std::string_view text);
// The same in the named locale ("C.UTF-8", "C").
std::string printableText(std::string_view text, const char* localeName);

} // namespace talv
