#pragma once
// What the image parsers ask of the file system: find a file named by a
// sheet, its size, and what a decoder makes of it. Behind an interface so
// that a parser can run on a sheet in memory with files that do not exist.
#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>

namespace talv::image {

struct AudioFileInfo {
    uint64_t samples = 0;  // per channel
    int sampleRate = 0;
    int channels = 0;
};

class ImageFiles {
public:
    virtual ~ImageFiles() = default;
    // NAME as the sheet in FOLDER wrote it, else its last part matched
    // case-insensitively in its folder; nothing when neither exists.
    virtual std::optional<std::string> find(const std::string& folder, const std::string& name) = 0;
    // When find() has found nothing: what stands at NAME if it is there but
    // is no regular file ("a directory, not a regular file"), to say so
    // rather than call it missing.
    virtual std::optional<std::string> whatIsThere(const std::string& folder, const std::string& name)
    {
        (void)folder, (void)name;
        return std::nullopt;
    }
    // The size of a regular file; nothing when it cannot be read.
    virtual std::optional<uint64_t> size(const std::string& path) = 0;
    // What the decoder makes of the file, or why it cannot decode it.
    virtual std::optional<AudioFileInfo> probeAudio(const std::string& path, std::string& problem) = 0;
};

// A decoder on the regular file at PATH, never on a pipe or a device (their
// open could block for ever), with the descriptor it reads, which the caller
// closes after sf_close; nothing, with the problem, when it does not open.
struct SoundFile {
    SNDFILE* sound = nullptr;
    int fd = -1;
};
std::optional<SoundFile> openSoundFile(const std::string& path, SF_INFO& info, std::string& problem);

// The real file system, and libsndfile for decoded files.
class SystemImageFiles : public ImageFiles {
public:
    std::optional<std::string> find(const std::string& folder, const std::string& name) override;
    std::optional<std::string> whatIsThere(const std::string& folder, const std::string& name) override;
    std::optional<uint64_t> size(const std::string& path) override;
    std::optional<AudioFileInfo> probeAudio(const std::string& path, std::string& problem) override;
};

} // namespace talv::image
