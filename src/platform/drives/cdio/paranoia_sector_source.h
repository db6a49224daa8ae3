#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/audio/sector_source.h"
#include "platform/drives/cdio/cdio_device.h"

namespace talv {

// The frames of the disc in a real drive, read digitally (the real device
// reads through libcdio-paranoia), for an audio transport. The disc may be
// taken out or changed while the reader thread still reads.
class ParanoiaSectorSource : public SectorSource {
public:
    explicit ParanoiaSectorSource(CdioDevice& device) : device_(device) {}

    // The disc now in the drive, or none.
    void load(const std::optional<CdioToc>& toc);

    SourceResult readFrames(uint32_t absoluteFrame, uint32_t count, int16_t* samples) override;
    bool preEmphasised(uint32_t absoluteFrame) const override;

private:
    CdioDevice& device_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    uint32_t leadOut_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> emphasised_;  // [first, end) frames of each PRE track
};

}  // namespace talv
