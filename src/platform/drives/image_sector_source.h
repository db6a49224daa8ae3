#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/audio/sector_source.h"
#include "platform/drives/image/disc_image.h"
#include "platform/drives/image/image_reader.h"

namespace talv {

// The frames of a disc image for an audio transport. The disc in it can be
// changed (the tray closing on it again) while the transport's reader
// thread may still be reading the old one.
class ImageSectorSource : public SectorSource {
public:
    // Puts a disc in, or takes it out (nullopt).
    void load(std::optional<image::DiscImage> image);

    SourceResult readFrames(uint32_t absoluteFrame, uint32_t count, int16_t* samples) override;
    bool preEmphasised(uint32_t absoluteFrame) const override;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<image::ImageReader> reader_;
    std::vector<std::pair<uint32_t, uint32_t>> emphasised_;  // [first, end) of each PRE track
};

}  // namespace talv
