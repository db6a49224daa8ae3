#pragma once
#include <cstddef>
#include <cstdint>

namespace talv {

// Undoes the 50/15 us pre-emphasis some CDs were mastered with: a
// first-order shelf, unity at DC and about -9.5 dB at 20 kHz, one filter
// state per channel. It runs over interleaved stereo frames in place.
class Deemphasis {
public:
    void reset() { state_[0] = state_[1] = State{}; }
    void apply(int16_t* samples, size_t frames);

private:
    struct State {
        double x = 0, y = 0;  // the last input and output
    };
    State state_[2];
};

} // namespace talv
