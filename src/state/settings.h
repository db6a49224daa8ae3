#pragma once
#include <cstdint>
#include <string>

namespace talv {

// The settings read once from the TALV environment variable. Written by the
// configuration (and the K key and the volume keys through it); read by the
// start-up, the drive selection and the audio channels.
struct Settings {
    // The outputs' volumes a drive's channels are set to.
    int16_t leftVolume = 255;
    int16_t rightVolume = 255;
    // The volumes as the variable gave them: the balance the volume keys
    // keep whatever level they step to.
    int16_t startLeftVolume = 255;
    int16_t startRightVolume = 255;
    // An integer, not a flag: K turns 1 into 0 and any other value into 1.
    int16_t channelRestartOff = 0;
    // The variable's text, as read at start-up.
    std::string text;
};

} // namespace talv
