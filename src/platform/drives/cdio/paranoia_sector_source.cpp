/*
 * Serves a real drive's disc to an audio transport by absolute frame: load() turns the TOC's
 * sectors into frames, and readFrames() and preEmphasised() check against what it stored under the
 * same lock.
 */
#include "platform/drives/cdio/paranoia_sector_source.h"

#include "platform/dos/cd_time.h"

namespace talv {

namespace {
constexpr uint8_t CONTROL_PRE_EMPHASIS = 1;
}

void ParanoiaSectorSource::load(const std::optional<CdioToc>& toc)
{
    std::lock_guard lock(mutex_);
    loaded_ = toc.has_value();
    emphasised_.clear();
    leadOut_ = 0;
    if (!toc) return;
    leadOut_ = frameOfSector(uint32_t(toc->leadOutLsn));
    for (size_t i = 0; i < toc->tracks.size(); ++i) {
        if (!(toc->tracks[i].control & CONTROL_PRE_EMPHASIS)) continue;
        // A PRE track runs to the next track's start, the last one to the lead-out.
        uint32_t end = i + 1 < toc->tracks.size() ? frameOfSector(uint32_t(toc->tracks[i + 1].lsn)) : leadOut_;
        emphasised_.emplace_back(frameOfSector(uint32_t(toc->tracks[i].lsn)), end);
    }
}

SourceResult ParanoiaSectorSource::readFrames(uint32_t absoluteFrame, uint32_t count, int16_t* samples)
{
    {
        // The lock covers the bounds check alone and is released before the device read, so a long
        // read does not hold up load() or preEmphasised().
        std::lock_guard lock(mutex_);
        if (!loaded_) return SourceResult::NotReady;
        if (absoluteFrame < HSG_OFFSET || uint64_t(absoluteFrame) + count > leadOut_) return SourceResult::ReadFault;
    }
    switch (device_.readAudio(hsgSector(absoluteFrame), count, samples)) {
    case CdioResult::Ok: return SourceResult::Ok;
    case CdioResult::NoMedium:
    case CdioResult::NoHandle: return SourceResult::NotReady;
    default: return SourceResult::ReadFault;
    }
}

bool ParanoiaSectorSource::preEmphasised(uint32_t absoluteFrame) const
{
    std::lock_guard lock(mutex_);
    for (auto [first, end] : emphasised_)
        if (absoluteFrame >= first && absoluteFrame < end) return true;
    return false;
}

}  // namespace talv
