#pragma once
#include <cstdint>
#include <string>
#include <utility>

namespace talv {

class Mscdex;
class Palette;

// The settings read once from the TALV environment variable.
class Configuration {
public:
    Configuration(Mscdex& mscdex, Palette& palette) : mscdex_(mscdex), palette_(palette) {}

    int16_t leftVolume = 255;
    int16_t rightVolume = 255;
    // An integer, not a flag: K turns 1 into 0 and any other value into 1.
    int16_t channelRestartOff = 0;

    // The variable's text, as read at start-up.
    std::string text;

    void takeText(std::string read) { text = std::move(read); }
    // The K key.
    void toggleChannelRestartOff() { channelRestartOff = channelRestartOff == 1 ? 0 : 1; }

    // Applies every option the text holds: the start drive, the colours,
    // the volumes, the channel restart and the error line.
    void readOptions();
    // 1-based position of the option letter (upper case first, then lower
    // case anywhere), 0 when absent.
    int findOption(char letter) const;

    // The number at the start of a text, read the way a numeric-input
    // routine reads it, rounded to the nearest whole number.
    static int32_t numericValue(const std::string& text);
    // The n characters behind 1-based position, cut at the end of the text.
    std::string charactersAfter(int position, int count) const;

private:
    Mscdex& mscdex_;
    Palette& palette_;
};

} // namespace talv
