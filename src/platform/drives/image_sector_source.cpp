/*
 * Serves an image's frames to the audio transport. One mutex covers load and both reading methods,
 * so a disc change waits for a read in progress and the reader is not destroyed under it.
 */
#include "platform/drives/image_sector_source.h"

#include <filesystem>
#include <span>

namespace talv {

void ImageSectorSource::load(std::optional<image::DiscImage> image)
{
    std::lock_guard lock(mutex_);
    reader_.reset();
    emphasised_.clear();
    if (!image) return;
    // The ranges are gathered before the image is moved into the reader. They begin at the pregap,
    // so emphasis covers it too.
    for (const image::ImageTrack& t : image->tracks)
        if (t.control & image::CONTROL_PRE_EMPHASIS) emphasised_.emplace_back(t.pregapStart, t.end);
    reader_ = std::make_unique<image::ImageReader>(std::move(*image));
}

SourceResult ImageSectorSource::readFrames(uint32_t absoluteFrame, uint32_t count, int16_t* samples)
{
    std::lock_guard lock(mutex_);
    if (!reader_) return SourceResult::NotReady;
    image::ReadResult r = reader_->readFrames(
        absoluteFrame, count, std::span<int16_t>(samples, size_t(count) * image::SAMPLE_VALUES_PER_FRAME));
    if (r) return SourceResult::Ok;
    // A failure other than a file error skips the file check and is reported as a read fault.
    if (r.status == image::ReadStatus::FileError) {
        // A file that is no longer there is a disc that has gone; one that is
        // there but cannot be read is a bad sector.
        std::error_code ec;
        for (const image::ImageFile& f : reader_->image().files)
            if (!std::filesystem::exists(f.path, ec)) return SourceResult::NotReady;
    }
    return SourceResult::ReadFault;
}

bool ImageSectorSource::preEmphasised(uint32_t absoluteFrame) const
{
    std::lock_guard lock(mutex_);
    for (auto [first, end] : emphasised_)
        if (absoluteFrame >= first && absoluteFrame < end) return true;
    return false;
}

}  // namespace talv
