/*
 * Writes a message, made printable, to stderr behind the program's name.
 */
#include "app/messages.h"

#include <cstdio>

#include "platform/terminal/printable_text.h"

namespace talv {

void tell(const std::string& message) { std::fprintf(stderr, "talv: %s\n", printableText(message).c_str()); }

} // namespace talv
