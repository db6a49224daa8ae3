/*
 * Answers a CD drive's requests from a disc image. Putting a disc in or taking it out goes through
 * insert, which changes the parsed image, its text and the sector source together while the
 * transport is stopped. discSummary, track, play and qReport read disc_ without testing it, so
 * they need a disc in the drive, as ready tells. A play that ended early is picked up at the next
 * admit and told once; the same range played again is refused while the files keep their sizes.
 */
#include "platform/drives/image_drive.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "platform/drives/image/image_loader.h"
#include "platform/drives/image/image_text.h"

namespace talv {

namespace {

using protocol::DriverError;


// The control bit counts as well as the track's format, so a track stored as audio but flagged as
// data cannot be played.
bool isDataTrack(const image::ImageTrack& t) { return !t.isAudio() || (t.control & image::CONTROL_DATA); }

}  // namespace

ImageDrive::ImageDrive(std::string sheetPath, std::optional<image::DiscImage> image, AudioSink& sink,
                       ImageDriveConfig config)
    : sheetPath_(std::move(sheetPath)), config_(std::move(config)), transport_(source_, sink, config_.transport),
      doorOpen_(config_.doorOpen), locked_(config_.locked), mediaChanged_(config_.mediaChanged)
{
    insert(std::move(image));
}

void ImageDrive::insert(std::optional<image::DiscImage> image)
{
    transport_.stop();
    disc_ = std::move(image);
    text_ = disc_ ? image::discText(*disc_) : DiscText{};
    lost_ = false;
    faultReport_.forget();
    // The source takes its own copy, so the transport's reader thread does not share disc_ with
    // the drive.
    source_.load(disc_);
    if (disc_ && !disc_->tracks.empty()) transport_.seek(disc_->tracks.front().start);
}

void ImageDrive::noteFault()
{
    PlayRange play = lastPlay();
    // Asked before and after note, so the sizes are taken just when this range first becomes the
    // failed one; later requests must not replace them.
    bool failedBefore = faultReport_.replaysFailure(play.start, play.end);
    if (faultReport_.note(transport_.fault(), transport_.playing(), play)) lost_ = true;
    if (!failedBefore && faultReport_.replaysFailure(play.start, play.end)) failedSizes_ = fileSizes();
}

bool ImageDrive::lost() const
{
    if (lost_ || !disc_) return lost_;
    // A removed file still reads through the descriptor the reader holds:
    // its name is what tells that it went.
    std::error_code ec;
    // Once one file is missing, lost_ stays set until the next insert, even if the file comes back
    // meanwhile.
    for (const image::ImageFile& f : disc_->files)
        if (!std::filesystem::exists(f.path, ec)) {
            lost_ = true;
            transport_.stop();
            break;
        }
    return lost_;
}

std::vector<uint64_t> ImageDrive::fileSizes() const
{
    std::vector<uint64_t> sizes;
    if (!disc_) return sizes;
    for (const image::ImageFile& f : disc_->files) {
        std::error_code ec;
        uintmax_t size = std::filesystem::file_size(f.path, ec);
        // A file whose size cannot be had gets a value no real file has, so its return shows as a
        // change.
        sizes.push_back(ec ? UINT64_MAX : uint64_t(size));
    }
    return sizes;
}

Refusal ImageDrive::admit(const RequestKind& request)
{
    // The fault is noted first, so that this very request can carry the error.
    noteFault();
    return faultReport_.take(request);
}

Refusal ImageDrive::ready() const
{
    if (disc_ && !doorOpen_ && !lost()) return std::nullopt;
    return DriverError::NotReady;
}

std::string ImageDrive::driveBytes() const
{
    // Cut, then padded: the default name has 19 characters, so 33 blanks follow to make 52.
    std::string bytes = config_.driveBytes.substr(0, config_.driveByteCount);
    bytes.resize(config_.driveByteCount, ' ');
    return bytes;
}

MediaChange ImageDrive::mediaChanged()
{
    if (!disc_ || doorOpen_) return MediaChange::Unknown;
    // A change is told once; the next check answers Unchanged until closeTray finds a disc again.
    bool changed = mediaChanged_;
    mediaChanged_ = false;
    return changed ? MediaChange::Changed : MediaChange::Unchanged;
}

Refusal ImageDrive::setLocked(bool locked)
{
    locked_ = locked;
    return std::nullopt;
}

Refusal ImageDrive::eject()
{
    if (doorOpen_) return std::nullopt;
    if (locked_) return DriverError::GeneralFailure;
    doorOpen_ = true;
    insert(std::nullopt);  // the disc is out
    return std::nullopt;
}

Refusal ImageDrive::closeTray()
{
    if (!doorOpen_) return std::nullopt;
    doorOpen_ = false;
    // The same disc goes back in, read afresh: a sheet edited or a file
    // restored in the meantime is seen now. One that can no longer be read
    // leaves the tray empty.
    image::ImageResult r = image::loadDiscImage(sheetPath_);
    insert(std::move(r.image));
    if (disc_) mediaChanged_ = true;
    return std::nullopt;
}

DiscText ImageDrive::discText() const
{
    // A refusal converts to true, so this returns an empty text when the drive is not ready.
    if (ready()) return {};
    return text_;
}

Refusal ImageDrive::reset()
{
    transport_.stop();
    return std::nullopt;
}

DiscSummary ImageDrive::discSummary() const
{
    return DiscSummary{disc_->firstTrack(), disc_->lastTrack(), disc_->leadOut};
}

TocEntry ImageDrive::track(int number) const
{
    const image::ImageTrack* t = disc_->track(number);
    // Control goes in the high four bits and ADR in the low four.
    return TocEntry{t->start, uint8_t(t->control << 4 | protocol::ADR_POSITION)};
}

Refusal ImageDrive::play(uint32_t from, uint32_t frames)
{
    frames = framesToLeadOut(from, frames, disc_->leadOut);
    // The sum is made in 64 bits so that it cannot wrap. Both ranges exclude their end, so a play
    // that stops exactly where a data track starts is allowed.
    uint64_t end = uint64_t(from) + frames;
    // Audio only: a range that reaches into a data track is refused.
    for (const image::ImageTrack& t : disc_->tracks)
        if (isDataTrack(t) && from < t.end && end > t.start) return DriverError::GeneralFailure;
    if (faultReport_.replaysFailure(from, uint32_t(end))) {
        // A file made whole again (or spoilt anew) may play.
        if (fileSizes() == failedSizes_) return DriverError::ReadFault;
        faultReport_.forgetFailedPlay();
    }
    lastPlayStart_ = from;
    faultReport_.newPlay();
    transport_.play(from, frames);
    return std::nullopt;
}

Refusal ImageDrive::seek(uint32_t frame)
{
    transport_.seek(frame);
    return std::nullopt;
}

Refusal ImageDrive::pause()
{
    transport_.pause();
    return std::nullopt;
}

Refusal ImageDrive::resume()
{
    transport_.resume();
    return std::nullopt;
}

Refusal ImageDrive::stop()
{
    transport_.stop();
    return std::nullopt;
}

QReport ImageDrive::qReport()
{
    const image::DiscImage& disc = *disc_;
    QReport q;
    q.discTime = transport_.headFrame();
    transport_.noteReported(q.discTime);
    const image::ImageTrack* t = disc.trackAt(q.discTime);
    // Past the last track the control bits are still those of the last track.
    const image::ImageTrack* under = t ? t : (disc.tracks.empty() ? nullptr : &disc.tracks.back());
    q.control = under ? uint8_t(under->control << 4) : 0;

    if (transport_.playing()) {
        // While playing, one frame of each code cycle may carry the catalogue number and another
        // the ISRC in place of the position. Those reports return early, without track or index.
        uint32_t phase = q.discTime % CODE_CYCLE;
        if (phase == CATALOGUE_PHASE && !disc.catalog.empty()) {
            q.adr = protocol::ADR_CATALOGUE;
            q.code = disc.catalog;
            return q;
        }
        if (phase == ISRC_PHASE && t && !t->isrc.empty()) {
            q.adr = protocol::ADR_ISRC;
            q.code = t->isrc;
            return q;
        }
    }
    if (t && q.discTime < disc.leadOut) {
        q.track = t->number;
        if (q.discTime < t->start) {
            // In a pregap the track time counts down to index 1.
            q.index = 0;
            // With index 1 at frame 1000 and the head at 990, the track time is 10.
            q.trackTime = t->start - q.discTime;
        } else {
            // Index 1 plus the later marks already reached: with two of them at or before the
            // head, the index is 3.
            q.index = 1 + int(std::count_if(t->laterIndexes.begin(), t->laterIndexes.end(),
                                            [&](uint32_t at) { return at <= q.discTime; }));
            q.trackTime = q.discTime - t->start;
        }
    } else {
        q.inLeadOut = true;
        if (q.discTime >= disc.leadOut) q.trackTime = q.discTime - disc.leadOut;
    }
    return q;
}

void ImageDrive::setChannels(const ChannelSettings& settings)
{
    channels_ = settings;
    transport_.setChannelControl(transportChannels(settings));
}

}  // namespace talv
