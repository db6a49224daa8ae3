// Feeds arbitrary bytes to both sheet parsers, from memory, over a file
// system in memory: every name a sheet gives exists, as a raw file whose
// size and a decoded file whose length come from the input's first bytes.
// The parsers must return an image or an error, and any image they return
// must hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/drives/image/cue_sheet.h"
#include "platform/drives/image/toc_file.h"

namespace {

using namespace talv::image;

class FuzzFiles : public ImageFiles {
public:
    FuzzFiles(uint64_t bytes, uint64_t samples) : bytes_(bytes), samples_(samples) {}
    std::optional<std::string> find(const std::string& folder, const std::string& name) override
    {
        if (name.empty() || name.find('?') != std::string::npos) return std::nullopt;  // some files are missing
        return folder + "/" + name;
    }
    std::optional<std::string> whatIsThere(const std::string&, const std::string& name) override
    {
        if (name.find('|') != std::string::npos) return "a named pipe (FIFO), not a regular file";
        return std::nullopt;
    }
    std::optional<uint64_t> size(const std::string&) override { return bytes_; }
    std::optional<AudioFileInfo> probeAudio(const std::string& path, std::string& problem) override
    {
        if (path.find('!') != std::string::npos) {
            problem = "not audio";
            return std::nullopt;
        }
        return AudioFileInfo{samples_, int(SAMPLE_RATE), int(CHANNELS)};
    }

private:
    uint64_t bytes_, samples_;
};

void check(const ImageResult& result)
{
    if (!result) {
        if (result.error.message.empty()) std::abort();
        return;
    }
    const DiscImage& d = *result.image;
    if (d.tracks.empty() || d.tracks.size() > size_t(MAX_TRACKS) || d.leadOut > LAST_ADDRESSABLE_FRAME) std::abort();
    uint32_t next = 0;
    for (const MapSegment& s : d.map) {
        if (s.firstFrame != next || s.frames == 0) std::abort();
        if (s.source != MapSegment::Source::Generated && (s.file < 0 || size_t(s.file) >= d.files.size())) std::abort();
        next += s.frames;
    }
    if (next != d.leadOut) std::abort();
    uint32_t previousEnd = 0;
    for (const ImageTrack& t : d.tracks) {
        if (t.number < 1 || t.number > MAX_TRACKS) std::abort();
        if (t.pregapStart < previousEnd || t.pregapStart > t.start || t.start >= t.end || t.end > d.leadOut) std::abort();
        previousEnd = t.end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first four bytes choose the files' sizes: up to about 150 MB raw, up to 16 M samples decoded.
    uint64_t bytes = 0, samples = 0;
    if (size >= 4) {
        bytes = (uint64_t(data[0]) << 16 | uint64_t(data[1]) << 8) * 2352 / 256 + data[1];
        samples = uint64_t(data[2]) << 16 | uint64_t(data[3]) << 8;
        data += 4;
        size -= 4;
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzFiles files(bytes, samples);
    check(parseCueSheet(text, "/fuzz/disc.cue", files));
    check(parseTocFile(text, "/fuzz/disc.toc", files));
    return 0;
}
