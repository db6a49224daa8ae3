// Names from the command line and from sheets are told on stderr as the
// user's terminal can show them: what is no character of its encoding, and
// control characters (which a terminal obeys), as \xNN.
#include <gtest/gtest.h>

#include "platform/terminal/printable_text.h"

using namespace talv;

namespace {

TEST(PrintableText, WhatTheTerminalCannotShowIsEscaped)
{
    struct Case {
        const char* locale;
        std::string text;
        std::string shown;
    } cases[] = {
        {"C.UTF-8", "album.cue", "album.cue"},
        {"C.UTF-8", "caf\xC3\xA9.cue", "caf\xC3\xA9.cue"},              // UTF-8 stays
        {"C.UTF-8", "caf\xE9.cue", "caf\\xE9.cue"},                     // Latin-1 does not
        {"C.UTF-8", "caf\xE9", "caf\\xE9"},                             // nor at the end
        {"C.UTF-8", "\xC3", "\\xC3"},                                   // half a character
        {"C.UTF-8", "a\x1B]0;owned\x07z", "a\\x1B]0;owned\\x07z"},      // controls are not obeyed
        {"C.UTF-8", "line\nbreak\ttab\x7F", "line\\x0Abreak\\x09tab\\x7F"},
        {"C.UTF-8", "\xC2\x9B" "31m", "\\xC2\\x9B31m"},                 // C1 control in UTF-8
        {"C.UTF-8", "\xED\xA0\x80", "\\xED\\xA0\\x80"},                 // a surrogate is no character
        {"C", "caf\xC3\xA9", "caf\\xC3\\xA9"},                          // ASCII only
        {"POSIX", "plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(printableText(c.text, c.locale), c.shown) << c.locale << " " << c.text;
}

} // namespace
