#pragma once
// Checks and conversions both sheet formats share: the bounds of a sheet,
// Red Book times as written, catalog numbers and ISRCs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talv::image {

// Sheets are small; anything bigger is not one, and is refused before it is read.
constexpr size_t MAX_SHEET_BYTES = 1 << 20;
// Long enough for any CD-Text field a disc can hold (one block holds about 3 KB).
constexpr size_t MAX_LINE_BYTES = 8192;

// Why this text cannot be a sheet (too big, NUL bytes, binary data, broken
// UTF-16), with the line of the first offending byte; nothing when it may
// be one.
struct SheetProblem {
    int line = 0;
    std::string message;
};
// The sheet as the parsers read it: UTF-8 with "\n" line ends, whatever
// another system's editor saved (UTF-16 with or without its byte order
// mark, "\r\n" or a lone "\r" ending the lines).
std::optional<SheetProblem> prepareSheetText(std::string_view raw, std::string& text);

// "mm:ss:ff" with seconds below 60 and frames below 75, in frames.
std::optional<uint32_t> parseMsf(std::string_view text);
bool looksLikeMsf(std::string_view text);
// Decimal digits only, at most 12 of them.
std::optional<uint64_t> parseCount(std::string_view text);

// Empty when the catalog number (13 digits) or ISRC (CC OOO YY NNNNN) is
// well formed, else what is wrong with it.
std::string catalogProblem(std::string_view text);
std::string isrcProblem(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points past U+10FFFF). Text of a sheet that is not is taken as
// Latin-1, what the CD-Text of the time and the Windows editors wrote.
bool isUtf8(std::string_view text);
std::string latin1ToUtf8(std::string_view text);

std::string upperCase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Text quoted for an error message, shortened when long and with control bytes shown as '?'.
std::string shown(std::string_view text);

} // namespace talv::image
