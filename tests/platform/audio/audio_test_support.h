#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio/fake_sink.h"
#include "platform/audio/sector_source.h"

using namespace talv;

// A source whose every sample says where it came from: the left channel
// holds the frame number, the right one the sample's place in the frame.
class PatternSource : public SectorSource {
public:
    SourceResult readFrames(uint32_t absoluteFrame, uint32_t count, int16_t* samples) override
    {
        ++reads;
        for (uint32_t f = 0; f < count; ++f) {
            uint32_t frame = absoluteFrame + f;
            if (failFrom && frame >= *failFrom) return failure;
            for (uint32_t i = 0; i < SAMPLES_PER_FRAME; ++i) {
                *samples++ = int16_t(frame);
                *samples++ = int16_t(i);
            }
        }
        return SourceResult::Ok;
    }
    bool preEmphasised(uint32_t frame) const override { return emphasisFrom && frame >= *emphasisFrom; }

    static int16_t left(uint32_t frame) { return int16_t(frame); }

    std::optional<uint32_t> failFrom;  // frames from here on cannot be read
    SourceResult failure = SourceResult::ReadFault;
    std::optional<uint32_t> emphasisFrom;
    std::atomic<int> reads{0};
};

// A heard frame of the pattern, decoded.
struct PatternFrame {
    uint32_t frame;
    uint32_t index;
    double time;
    bool operator==(const PatternFrame& o) const { return frame == o.frame && index == o.index; }
};

inline std::vector<PatternFrame> decodePattern(const std::vector<FakeSink::HeardFrame>& heard)
{
    std::vector<PatternFrame> out;
    out.reserve(heard.size());
    for (const auto& h : heard) out.push_back({uint32_t(uint16_t(h.left)), uint32_t(uint16_t(h.right)), h.time});
    return out;
}
