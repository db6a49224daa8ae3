/*
 * Finds, measures and opens the files of an image on the real file system. A name is tried as
 * written, then compared with the entries of its folder regardless of case. Opening for decoding
 * is shared by the probe here and the image reader; it yields a decoder and its descriptor, which
 * the caller closes as a pair.
 */
#include "platform/drives/image/image_files.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/bounded_file.h"

namespace talv::image {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z; other bytes must match exactly, so accented letters in UTF-8 still
        // differ by case.
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isRegularFile(const fs::path& p)
{
    std::error_code ec;
    // With the error code, a path that is missing or cannot be examined counts as no regular file
    // instead of throwing.
    return fs::is_regular_file(p, ec);
}

// A name as a sheet in FOLDER wrote it: relative to the sheet's folder.
fs::path writtenPath(const std::string& folder, const std::string& name)
{
    return fs::path(name).is_absolute() ? fs::path(name) : fs::path(folder) / name;
}

} // namespace

std::optional<SoundFile> openSoundFile(const std::string& path, SF_INFO& info, std::string& problem)
{
    OpenedFile opened = openRegularFile(path);
    if (opened.failure) {
        problem = opened.failure->reason;
        return std::nullopt;
    }
    // The descriptor stays ours: what the library does with it on a failed
    // open has changed between its versions.
    SNDFILE* sound = sf_open_fd(opened.fd, SFM_READ, &info, SF_FALSE);
    if (!sound) {
        // There is no decoder to ask, so the null argument fetches the error of the failed open.
        problem = sf_strerror(nullptr);
        close(opened.fd);
        return std::nullopt;
    }
    return SoundFile{sound, opened.fd};
}

std::optional<std::string> SystemImageFiles::find(const std::string& folder, const std::string& name)
{
    if (name.empty()) return std::nullopt;
    fs::path written = writtenPath(folder, name);
    if (isRegularFile(written)) return written.string();
    // Sheets written on other systems name files in whatever case they like.
    fs::path parent = written.parent_path();
    std::string leaf = written.filename().string();
    std::error_code ec;
    // A bare name with an empty folder has no parent path, and the iterator needs "." to list the
    // current directory.
    fs::directory_iterator it(parent.empty() ? fs::path(".") : parent, ec);
    if (ec) return std::nullopt;
    for (const fs::directory_entry& entry : it) {
        // Only the last part is matched loosely; the folders above it must exist as written. When
        // two entries differ only in case, whichever the directory lists first is taken.
        if (sameIgnoringCase(entry.path().filename().string(), leaf) && isRegularFile(entry.path()))
            return entry.path().string();
    }
    return std::nullopt;
}

std::optional<std::string> SystemImageFiles::whatIsThere(const std::string& folder, const std::string& name)
{
    if (name.empty()) return std::nullopt;
    return irregularKind(writtenPath(folder, name).string());
}

std::optional<uint64_t> SystemImageFiles::size(const std::string& path)
{
    std::error_code ec;
    uint64_t bytes = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return bytes;
}

std::optional<AudioFileInfo> SystemImageFiles::probeAudio(const std::string& path, std::string& problem)
{
    SF_INFO info{};
    std::optional<SoundFile> file = openSoundFile(path, info, problem);
    if (!file) return std::nullopt;
    // A negative count becomes 0, because converting it to unsigned would give an enormous length.
    AudioFileInfo result{uint64_t(info.frames < 0 ? 0 : info.frames), info.samplerate, info.channels};
    // Segments may start anywhere in a file, so the reader must be able to seek. The refusal waits
    // until decoder and descriptor are closed.
    if (!info.seekable) problem = "the decoder cannot seek in it";
    sf_close(file->sound);
    close(file->fd);
    // The caller must pass `problem` in empty, since text left in it turns a good probe into a
    // failure.
    if (!problem.empty()) return std::nullopt;
    return result;
}

} // namespace talv::image
