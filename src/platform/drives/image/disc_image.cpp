/*
 * Answers lookups on a disc image and builds the sector map that the lookups search. For each file
 * a sheet names, the helpers here measure it, find a converted substitute or explain its absence.
 * DiscLayout then appends segments one after another, its cursor being the absolute frame where
 * the next one lands, and its last step derives the lead-out and each track's end from what was
 * laid. Problems in a sheet are thrown as SheetFailure with the line they belong to.
 */
#include "platform/drives/image/disc_image.h"

#include <algorithm>
#include <filesystem>

#include "platform/drives/image/disc_layout.h"
#include "platform/drives/image/sheet_text.h"

namespace talv::image {

// Null means the block or the field is absent, which differs from a field present with an empty
// value. The pointer leads into the map itself, so it lasts only as long as that entry.
const std::string* CdText::field(const std::string& name, int block) const
{
    auto b = blocks.find(block);
    if (b == blocks.end()) return nullptr;
    auto f = b->second.find(name);
    return f == b->second.end() ? nullptr : &f->second;
}

// Keeps the last track whose pregap has begun, so tracks must be in ascending order. With pregaps
// at 150 and 1000, frame 999 gives the first track and frame 1000 the second; frame 20 matches
// neither and keeps the first.
const ImageTrack* DiscImage::trackAt(uint32_t frame) const
{
    if (tracks.empty() || frame >= leadOut) return nullptr;
    const ImageTrack* found = &tracks.front();
    for (const ImageTrack& t : tracks)
        if (t.pregapStart <= frame) found = &t;
    return found;
}

// Compares the stored number instead of indexing, so a disc whose first track is number 3 works
// too.
const ImageTrack* DiscImage::track(int number) const
{
    for (const ImageTrack& t : tracks)
        if (t.number == number) return &t;
    return nullptr;
}

const MapSegment* DiscImage::segmentAt(uint32_t frame) const
{
    // This is the first segment starting after the frame, so the one before it is the only
    // candidate. With segments at 0, 150 and 400, frame 399 stops at 400 and steps back to 150. An
    // empty map yields begin(), which must be caught before the decrement.
    auto it = std::upper_bound(map.begin(), map.end(), frame,
                               [](uint32_t f, const MapSegment& s) { return f < s.firstFrame; });
    if (it == map.begin()) return nullptr;
    --it;
    return frame < it->firstFrame + it->frames ? &*it : nullptr;
}

std::string ImageError::text() const { return file + ":" + std::to_string(line) + ": " + message; }

void measureImageFile(ImageFiles& files, ImageFile& file, const std::string& shownName, int line)
{
    if (file.decoded) {
        std::string problem;
        std::optional<AudioFileInfo> info = files.probeAudio(file.path, problem);
        if (!info) throw SheetFailure{line, shownName + " is not audio the decoder reads: " + problem};
        // The reader turns frames into decoder positions at 588 samples each and does not
        // resample, so another rate or channel count cannot be laid out.
        if (info->sampleRate != int(SAMPLE_RATE) || info->channels != int(CHANNELS))
            throw SheetFailure{line, shownName + " is " + std::to_string(info->sampleRate) + " Hz with " +
                                         std::to_string(info->channels) + (info->channels == 1 ? " channel" : " channels") +
                                         "; a CD holds 44100 Hz stereo"};
        file.samples = info->samples;
    } else {
        std::optional<uint64_t> size = files.size(file.path);
        if (!size) throw SheetFailure{line, shownName + " cannot be read"};
        file.bytes = *size;
    }
}

std::optional<std::string> findConvertedFile(ImageFiles& files, DiscImage& image, const std::string& folder,
                                             const std::string& name, const std::string& shownName)
{
    static const char* const AUDIO_EXTENSIONS[] = {".flac", ".wav", ".ogg", ".opus", ".mp3", ".aiff", ".aif"};
    const std::filesystem::path written(name);
    // Without a stem, replacing the extension would look for a file called just ".flac".
    if (written.stem().empty()) return std::nullopt;
    const std::string own = upperCase(written.extension().string());
    // The list is in order of preference: for a missing album.wav with both album.flac and
    // album.mp3 present, the FLAC is taken.
    for (const char* extension : AUDIO_EXTENSIONS) {
        if (upperCase(extension) == own) continue;
        std::filesystem::path other = written;
        other.replace_extension(extension);
        std::optional<std::string> found = files.find(folder, other.string());
        if (!found) continue;
        std::string note = shownName + " not found; playing " + std::filesystem::path(*found).filename().string() +
                           " in its place";
        // A sheet may name the same missing file more than once; the user is told once.
        if (std::find(image.notes.begin(), image.notes.end(), note) == image.notes.end()) image.notes.push_back(note);
        return found;
    }
    return std::nullopt;
}

void refuseMissingFile(ImageFiles& files, const std::string& folder, const std::string& name,
                       const std::string& shownName, const std::string& beside, int line)
{
    if (std::optional<std::string> kind = files.whatIsThere(folder, name))
        throw SheetFailure{line, shownName + " is " + *kind};
    throw SheetFailure{line, shownName + " not found beside " + beside};
}

DiscLayout::DiscLayout(DiscImage& image) : image_(image), cursor_(0)
{
    image_.map.clear();
    appendGenerated(HSG_OFFSET, 0);
}

void DiscLayout::advance(uint32_t frames, int line)
{
    // The sum is made in 64 bits, since a huge length could wrap 32 bits and pass. The cursor
    // stays unchanged when this throws.
    if (uint64_t(cursor_) + frames > LAST_ADDRESSABLE_FRAME)
        throw SheetFailure{line, "the disc would run past 99:59:74, more than a CD can address"};
    cursor_ += frames;
}

void DiscLayout::appendGenerated(uint32_t frames, int line)
{
    if (frames == 0) return;
    MapSegment s;
    s.firstFrame = cursor_;
    s.frames = frames;
    // Comes after the old cursor was saved as firstFrame and before the map is touched, so a
    // refused gap leaves the map as it was.
    advance(frames, line);
    // Neighbouring gaps become one segment: the opening 150 frames followed by a 150-frame pregap
    // are a single run of 300.
    if (!image_.map.empty() && image_.map.back().source == MapSegment::Source::Generated) {
        image_.map.back().frames += frames;
        return;
    }
    image_.map.push_back(s);
}

void DiscLayout::appendFile(const MapSegment& segment, int line)
{
    // Empty runs are not stored, so each segment in the map covers at least one frame.
    if (segment.frames == 0) return;
    MapSegment s = segment;
    s.firstFrame = cursor_;
    advance(s.frames, line);
    image_.map.push_back(s);
}

void DiscLayout::finish(int line)
{
    if (image_.tracks.empty()) throw SheetFailure{line, "no TRACK: the sheet describes no disc"};
    image_.leadOut = cursor_;
    for (size_t i = 0; i < image_.tracks.size(); ++i) {
        ImageTrack& t = image_.tracks[i];
        // A track ends where the next one's pregap begins, not at its INDEX 01, so the pause
        // belongs to the track that follows.
        t.end = i + 1 < image_.tracks.size() ? image_.tracks[i + 1].pregapStart : image_.leadOut;
        std::string name = "track " + std::to_string(t.number);
        if (t.start >= t.end) throw SheetFailure{line, name + " has no frames after its INDEX 01"};
        uint32_t previous = t.start;
        for (uint32_t index : t.laterIndexes) {
            // Later indexes must rise strictly after INDEX 01 and stay before the end. For a track
            // from 1000 to 2000, indexes 1500 and 1800 pass, while 1500 twice or 2000 is refused.
            if (index <= previous || index >= t.end)
                throw SheetFailure{line, name + " has an index outside the track or out of order"};
            previous = index;
        }
    }
}

} // namespace talv::image
