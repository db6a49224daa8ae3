#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "state/settings.h"

namespace talv {

class Mscdex;
class Palette;

// The settings read once from the TALV environment variable.
class Configuration {
public:
    // It owns the settings in the state.
    Configuration(Settings& settings, Mscdex& mscdex, Palette& palette)
        : settings_(settings), mscdex_(mscdex), palette_(palette)
    {
    }

    void takeText(std::string read) { settings_.text = std::move(read); }
    // The K key.
    void toggleChannelRestartOff() { settings_.channelRestartOff = settings_.channelRestartOff == 1 ? 0 : 1; }
    // The volume keys: the volumes every drive's channels are set to from
    // now on, across discs and drive switches.
    void setVolumes(int16_t left, int16_t right)
    {
        settings_.leftVolume = left;
        settings_.rightVolume = right;
    }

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
    Settings& settings_;
    Mscdex& mscdex_;
    Palette& palette_;
};

} // namespace talv
