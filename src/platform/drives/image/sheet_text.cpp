/*
 * Turns the raw bytes of a sheet into plain UTF-8 lines and offers the small parsers and checks
 * that sheet readers run on single words. Preparation goes in a fixed order: size limit, byte
 * order mark, UTF-16 conversion, line ends, then a scan that refuses binary data. The word
 * functions keep no state and report bad input through an empty optional, a false result or a
 * message, so the caller adds the line number and decides what to do.
 */
#include "platform/drives/image/sheet_text.h"

#include <iconv.h>

#include <cerrno>

#include "platform/dos/cd_time.h"

namespace talv::image {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperAlnum(char c) { return isDigit(c) || (c >= 'A' && c <= 'Z'); }

// Digits only, 1 to MAXDIGITS of them.
std::optional<uint64_t> digits(std::string_view text, size_t maxDigits)
{
    // An empty text is refused, not read as zero, and leading zeros count towards the limit.
    // Callers allow at most 12 digits, so the 64-bit value cannot overflow.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

} // namespace

namespace {

int lineAt(std::string_view text, size_t offset)
{
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// UTF-16 by its byte order mark, or by the NUL half of the first character
// of a sheet that starts with text (every keyword is ASCII); nothing for
// anything else. True: big-endian.
std::optional<bool> utf16Order(std::string_view raw, size_t& skip)
{
    skip = 0;
    if (raw.size() < 2) return std::nullopt;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(raw[i]); };
    // The comma expression stores the length of the mark in skip, then returns the byte order.
    // Without a mark skip stays 0, so no text is lost.
    if (byte(0) == 0xFF && byte(1) == 0xFE) return skip = 2, false;
    if (byte(0) == 0xFE && byte(1) == 0xFF) return skip = 2, true;
    auto ascii = [](unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r'; };
    // A sheet starting with "C" in little-endian form begins 43 00, in big-endian form 00 43.
    // Single-byte text has no NUL in its first two bytes and falls through to the last return.
    if (ascii(byte(0)) && byte(1) == 0) return false;
    if (byte(0) == 0 && ascii(byte(1))) return true;
    return std::nullopt;
}

std::optional<SheetProblem> fromUtf16(std::string_view raw, bool bigEndian, std::string& out)
{
    iconv_t convert = iconv_open("UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE");
    if (convert == reinterpret_cast<iconv_t>(-1)) return SheetProblem{1, "UTF-16 text, which this system cannot convert"};
    // Two bytes of UTF-16 become at most three of UTF-8, and a four-byte surrogate pair becomes
    // four, so this room always suffices and one iconv call is enough. The unused tail is cut off
    // below.
    out.assign(raw.size() * 3 / 2 + 4, '\0');
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size();
    char* to = out.data();
    size_t toLeft = out.size();
    size_t done = iconv(convert, &in, &inLeft, &to, &toLeft);
    // Saved before iconv_close, which may change errno.
    int error = errno;
    iconv_close(convert);
    out.resize(out.size() - toLeft);
    if (done != size_t(-1)) return std::nullopt;
    int line = lineAt(out, out.size());
    if (error == EINVAL) return SheetProblem{line, "UTF-16 text that ends in the middle of a character"};
    return SheetProblem{line, "not valid UTF-16 at byte " + std::to_string(raw.size() - inLeft)};
}

std::optional<SheetProblem> checkSheetText(std::string_view text)
{
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
            continue;
        }
        // A line of exactly 8192 bytes passes; the next byte on the same line is refused. The line
        // end itself is not counted.
        if (i - lineStart >= MAX_LINE_BYTES)
            return SheetProblem{line, "line longer than " + std::to_string(MAX_LINE_BYTES) + " bytes"};
        if (c == 0) return SheetProblem{line, "NUL byte: binary data, not a sheet"};
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\f' && c != '\v')
            return SheetProblem{line, "control byte " + std::to_string(c) + ": binary data, not a sheet"};
        if (c == 0x7F) return SheetProblem{line, "control byte 127: binary data, not a sheet"};
    }
    return std::nullopt;
}

} // namespace

std::optional<SheetProblem> prepareSheetText(std::string_view raw, std::string& text)
{
    if (raw.size() > MAX_SHEET_BYTES)
        return SheetProblem{1, "the file is larger than " + std::to_string(MAX_SHEET_BYTES >> 20) + " MiB: not a sheet"};
    if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);  // UTF-8's own mark
    // Declared outside the if because raw becomes a view of it and is still read by the loop
    // below.
    std::string utf8;
    size_t skip = 0;
    if (std::optional<bool> bigEndian = utf16Order(raw, skip)) {
        if (std::optional<SheetProblem> problem = fromUtf16(raw.substr(skip), *bigEndian, utf8)) return problem;
        raw = utf8;
    }
    text.clear();
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            text += raw[i];
        } else {
            text += '\n';
            // Skips the second half of "\r\n", so the pair gives one line end and line numbers in
            // messages stay right. A "\r" alone also gives one.
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        }
    }
    return checkSheetText(text);
}

bool looksLikeMsf(std::string_view text) { return text.find(':') != std::string_view::npos; }

std::optional<uint32_t> parseMsf(std::string_view text)
{
    size_t first = text.find(':');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    // Four digits of minutes keep the result below 45 million frames, well inside 32 bits. A third
    // colon ends up in the frame part, where digits refuses it.
    auto minute = digits(text.substr(0, first), 4);
    auto sec = digits(text.substr(first + 1, second - first - 1), 2);
    auto frame = digits(text.substr(second + 1), 2);
    if (!minute || !sec || !frame || *sec >= SECONDS_PER_MINUTE || *frame >= FRAMES_PER_SECOND)
        return std::nullopt;
    return msfFrames(uint32_t(*minute), uint32_t(*sec), uint32_t(*frame));
}

std::optional<uint64_t> parseCount(std::string_view text) { return digits(text, 12); }

std::string catalogProblem(std::string_view text)
{
    if (text.empty()) return "a catalog number has 13 digits; there is none";
    if (text.size() != 13) return "a catalog number has 13 digits, not " + std::to_string(text.size()) + ": " + shown(text);
    for (char c : text)
        if (!isDigit(c)) return "a catalog number has 13 digits: " + shown(text) + " holds other characters";
    return {};
}

std::string isrcProblem(std::string_view text)
{
    bool ok = text.size() == 12;
    for (size_t i = 0; ok && i < text.size(); ++i) {
        char c = text[i];
        // Positions 0 and 1 take capital letters, 2 to 4 capitals or digits, 5 to 11 digits only.
        // Lower case is refused, and a wrong length skips the loop altogether.
        ok = i < 2 ? (c >= 'A' && c <= 'Z') : i < 5 ? isUpperAlnum(c) : isDigit(c);
    }
    if (ok) return {};
    return "an ISRC is 12 characters (country, owner, year, serial: CCOOOYYNNNNN), not " + shown(text);
}

bool isUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length. C0 and C1 could only start overlong forms and F5 upwards
        // lies past U+10FFFF, so they get 0 and are refused.
        size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // Keeps the payload bits of the lead byte. For E2 82 AC that is 2, and the loop then makes
        // 0x82 and finally 0x20AC.
        uint32_t code = c & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = code << 6 | (d & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Latin-1 codes equal the first 256 code points, so two bytes are enough: E9 becomes
            // C3 A9.
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string upperCase(std::string_view text)
{
    std::string out(text);
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters
    // stay intact.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return a.size() == b.size() && upperCase(a) == upperCase(b); }

std::string shown(std::string_view text)
{
    constexpr size_t SHOWN = 40;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < SHOWN; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7F ? '?' : char(c);
    }
    if (text.size() > SHOWN) out += "…";
    return out + "\"";
}

} // namespace talv::image
