#pragma once
#include <cstdint>

namespace talv {

// The record of the last request to the drive. Written by the device
// layer's requests; read by the disc model, the transport, the slide, the
// disc poll and the main loop.
struct RequestRecord {
    // The last request's status word (done, busy, error bits).
    int16_t requestStatus{};
    // The error code of the last request that failed, kept through any
    // number of successes.
    int16_t requestError = 0;
};

} // namespace talv
