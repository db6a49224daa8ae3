/*
 * Gives the image tests two ways to supply the files a sheet names. MemoryFiles answers a parser's
 * questions about names, sizes and sound formats from a map that the test fills before parsing,
 * and holds no samples. Where something must really be opened, a TempDir holds sheets from
 * writeText and sound from writePatternBin or writePatternSound, and removes them when it goes out
 * of scope. Both sound writers take their values from patternSector, so a raw and a decoded file
 * of the same sectors hold the same sound.
 */
#pragma once
// Shared by the image tests: the libcdio corpus folder, temporary folders,
// the pattern files (frame k of file sector s holds left = s, right = k),
// and a file system that exists only in memory.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/drives/image/disc_image.h"
#include "platform/drives/image/image_files.h"

using namespace talv;

namespace image_test {

namespace fs = std::filesystem;
using namespace talv::image;
using talv::HSG_OFFSET;

// The corpus is read where it lies; TALV_LIBCDIO_CORPUS names another place.
inline fs::path corpusDir()
{
    // The variable wins once it is set, and its folder is not checked here; SKIP_WITHOUT_CORPUS
    // does that.
    if (const char* env = std::getenv("TALV_LIBCDIO_CORPUS")) return env;
    return fs::path(TALV_SOURCE_DIR) / ".." / "shared" / "corpus" / "libcdio";
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and the test would go on.
#define SKIP_WITHOUT_CORPUS()                                                                                    \
    do {                                                                                                         \
        if (!std::filesystem::is_directory(image_test::corpusDir() / "data"))                                    \
            GTEST_SKIP() << "libcdio corpus not found at " << image_test::corpusDir()                            \
                         << " (set TALV_LIBCDIO_CORPUS to its folder)";                                          \
    } while (0)

// Binary mode keeps carriage returns and NUL bytes as they are. A file that cannot be opened reads
// as an empty string.
inline std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so a
// loader called next sees the whole text.
inline void writeText(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// Owns its folder; copying is deleted because the first copy destroyed would remove the folder
// under the other.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
        // the string holds the real path only afterwards.
        std::string pattern = (fs::temp_directory_path() / "talv-image-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir()
    {
        // The overload with an error code does not throw on a failed removal, which would end the
        // program if it left a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// The samples of one pattern sector, in the host's order.
inline std::vector<int16_t> patternSector(uint32_t sector)
{
    std::vector<int16_t> v(image::SAMPLES_PER_FRAME * CHANNELS);
    for (uint32_t k = 0; k < image::SAMPLES_PER_FRAME; ++k) {
        // Keeps the low 16 bits of the sector number, so sector 65536 looks like sector 0, and
        // numbers from 32768 up read as negative samples.
        v[2 * k] = int16_t(uint16_t(sector));
        v[2 * k + 1] = int16_t(k);
    }
    return v;
}

inline void writePatternBin(const fs::path& p, uint32_t firstSector, uint32_t count, bool bigEndian = false)
{
    std::ofstream out(p, std::ios::binary);
    std::vector<unsigned char> bytes(AUDIO_FRAME_BYTES);
    for (uint32_t s = firstSector; s < firstSector + count; ++s) {
        std::vector<int16_t> v = patternSector(s);
        for (size_t i = 0; i < v.size(); ++i) {
            auto u = uint16_t(v[i]);
            // Splits each value by shifts, so the file's order does not depend on the host's:
            // 0x0102 is written 02 01, or 01 02 with bigEndian.
            bytes[2 * i + (bigEndian ? 1 : 0)] = uint8_t(u & 0xFF);
            bytes[2 * i + (bigEndian ? 0 : 1)] = uint8_t(u >> 8);
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

// A pattern file in a format libsndfile writes (SF_FORMAT_WAV, SF_FORMAT_FLAC…).
inline void writePatternSound(const fs::path& p, int format, uint32_t firstSector, uint32_t count)
{
    SF_INFO info{};
    info.samplerate = int(SAMPLE_RATE);
    info.channels = int(CHANNELS);
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    // On failure this leaves only the helper; the calling test runs on without the file.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    for (uint32_t s = firstSector; s < firstSector + count; ++s) {
        std::vector<int16_t> v = patternSector(s);
        // Counts frames, not values: each frame is a left and right pair, so the call takes the
        // whole vector.
        sf_writef_short(f, v.data(), image::SAMPLES_PER_FRAME);
    }
    sf_close(f);
}

// Files that exist only here: any name in FILES, raw of the given size or decoded with the given samples.
class MemoryFiles : public ImageFiles {
public:
    // A raw file needs only bytes. Setting audio makes it one the decoder accepts; while audio is
    // empty, problem is the reason probeAudio gives.
    struct Entry {
        uint64_t bytes = 0;
        std::optional<AudioFileInfo> audio;
        std::string problem;
    };
    // Keyed by the full normalised path, such as "/m/a.bin", the form that find() looks up and
    // returns.
    std::map<std::string, Entry> files;

    std::optional<std::string> find(const std::string& folder, const std::string& name) override
    {
        // Normalising makes "./a.bin" in folder "/m" match the key "/m/a.bin".
        std::string path = (fs::path(folder) / name).lexically_normal().string();
        if (files.count(path)) return path;
        return std::nullopt;
    }
    std::optional<uint64_t> size(const std::string& path) override
    {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second.bytes;
    }
    std::optional<AudioFileInfo> probeAudio(const std::string& path, std::string& problem) override
    {
        auto it = files.find(path);
        // Tells an unknown path from a known file that is not audio. The problem string is written
        // only on these failures.
        if (it == files.end() || !it->second.audio) {
            problem = it == files.end() ? "no such file" : it->second.problem;
            return std::nullopt;
        }
        return it->second.audio;
    }
};

// Addresses in the image count the 150 frames (two seconds) before the first sector, so frame 150
// is 0 here and frame 452 is 302.
inline int lsn(uint32_t frame) { return int(frame) - 150; }

} // namespace image_test
