/*
 * Picks the start options out of one text and hands them on: the drive and error report to Mscdex,
 * the colours to the palette, the rest to the shared settings. The text must be stored with
 * takeText before readOptions runs. Each option is searched for separately, so their order in the
 * text is free.
 */
#include "modes/configuration.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "device/mscdex.h"
#include "screen/palette.h"

namespace talv {

int Configuration::findOption(char letter) const
{
    size_t at = settings_.text.find(letter);
    // Adding 32 turns a capital into its small letter, so callers must pass a capital.
    if (at == std::string::npos) at = settings_.text.find(char(letter + 32));
    // The 1-based position of the letter is also the 0-based index of the character behind it,
    // which charactersAfter expects: in "D1 P17" P is found at 3, 4 is returned, and two
    // characters from there are "17".
    return at == std::string::npos ? 0 : int(at) + 1;
}

std::string Configuration::charactersAfter(int position, int count) const
{
    // An option letter at the very end of the text gives an empty string, which numericValue reads
    // as 0.
    if (position < 0 || size_t(position) >= settings_.text.size()) return {};
    return settings_.text.substr(size_t(position), size_t(count));
}

int32_t Configuration::numericValue(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool digits = false;
    while (i < s.size() && std::isdigit(uint8_t(s[i]))) { number += s[i++]; digits = true; }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && std::isdigit(uint8_t(s[i]))) { number += s[i++]; digits = true; }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string exponent;
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        while (j < s.size() && std::isdigit(uint8_t(s[j]))) exponent += s[j++];
        // strtod does not know D as an exponent sign, so "1D2" is passed on as "1e2" and gives
        // 100. An exponent without digits is dropped: "5E" gives 5.
        if (!exponent.empty() && exponent != "+" && exponent != "-") number += "e" + exponent;
    }
    double v = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return v < 0 ? INT32_MIN : INT32_MAX;
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int32_t(std::lrint(v));
}

void Configuration::readOptions()
{
    Palette& palette = palette_;
    int at = findOption('D');
    if (at > 0) {
        int32_t v = numericValue(charactersAfter(at, 1));
        if (v >= 0 && v <= 7) mscdex_.setCurrentDrive(int16_t(v));
    }
    at = findOption('P');
    if (at > 0) {
        int32_t v = numericValue(charactersAfter(at, 2));
        if (v >= 0 && v <= 63) palette.setStartPaper(int16_t(v));
    }
    at = findOption('I');
    if (at > 0) {
        int32_t v = numericValue(charactersAfter(at, 2));
        if (v >= 0 && v <= 63) palette.setStartInk(int16_t(v));
        // Even a rejected ink value makes the comparison: paper and ink
        // must never be the same colour.
        if (palette.startPaper == palette.startInk) {
            palette.setStartPaper(17);
            palette.setStartInk(63);
        }
    }
    size_t found = settings_.text.find("VL:");
    if (found != std::string::npos) settings_.leftVolume = int16_t(numericValue(charactersAfter(int(found) + 3, 3)));
    // The left volume has to be read before this, because without "VR:" the right one copies it:
    // "VL:200" alone sets both to 200.
    found = settings_.text.find("VR:");
    if (found != std::string::npos)
        settings_.rightVolume = int16_t(numericValue(charactersAfter(int(found) + 3, 3)));
    else
        settings_.rightVolume = settings_.leftVolume;
    // The start volumes are kept apart because the volume keys change the current ones, and each
    // step is worked out from both.
    settings_.startLeftVolume = settings_.leftVolume;
    settings_.startRightVolume = settings_.rightVolume;
    if (settings_.text.find("VS:") != std::string::npos) settings_.channelRestartOff = 1;
    if (settings_.text.find("B:bug") != std::string::npos) mscdex_.turnErrorReportOn();
}

} // namespace talv
