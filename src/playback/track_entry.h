#pragma once
#include <cstdint>

namespace talv {

// Choosing a track by its number.
class TrackEntry {
public:
    void enterStartTrack();
};

} // namespace talv
