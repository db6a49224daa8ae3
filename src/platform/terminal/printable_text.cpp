/*
 * Decodes the text character by character in a locale set for this thread alone, copying what is
 * printable and escaping the rest byte by byte.
 */
#include "platform/terminal/printable_text.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstdio>

namespace talv {

namespace {

void escapeByte(std::string& out, unsigned char c)
{
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", unsigned(c));
    out += code;
}

} // namespace

std::string printableText(std::string_view text, const char* localeName)
{
    // A locale of this thread's own: the program's may not be set yet.
    locale_t locale = newlocale(LC_CTYPE_MASK, localeName, locale_t(0));
    // An unknown locale name falls back to "C" instead of failing.
    if (locale == locale_t(0)) locale = newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    locale_t previous = uselocale(locale);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) escapeByte(out, c);
            else out += char(c);
            ++i;
            continue;
        }
        // A fresh state each time, so a broken sequence cannot affect the next character.
        std::mbstate_t state{};
        wchar_t wide = 0;
        size_t n = mbrtowc(&wide, text.data() + i, text.size() - i, &state);
        // These results leave no usable character in wide, so they are tested before it. Only one
        // byte is then skipped: in UTF-8, E9 before "." becomes \xE9 and the "." survives.
        if (n == 0 || n == size_t(-1) || n == size_t(-2) || !iswprint(wint_t(wide))) {
            // Not a character, or one not to be shown: each of its bytes.
            size_t bytes = n == 0 || n == size_t(-1) || n == size_t(-2) ? 1 : n;
            for (size_t k = 0; k < bytes; ++k) escapeByte(out, static_cast<unsigned char>(text[i + k]));
            i += bytes;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    // The thread must leave the locale before it is freed.
    uselocale(previous);
    freelocale(locale);
    return out;
}

std::string printableText(std::string_view text) { return printableText(text, ""); }

} // namespace talv
