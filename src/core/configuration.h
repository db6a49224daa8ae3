#pragma once
#include <cstdint>
#include <string>

namespace talv {

class Player;

// The settings read once from the TALV environment variable.
class Configuration {
public:
    explicit Configuration(Player& player) : p(player) {}

    int16_t leftVolume = 255;
    int16_t rightVolume = 255;
    int16_t channelRestartOff = 0;

    // The variable's text, as read at start-up.
    std::string text;

    // Reads TALV and applies every option it holds.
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
    Player& p;
};

} // namespace talv
