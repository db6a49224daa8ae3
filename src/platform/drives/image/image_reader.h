#pragma once
// Reads the PCM of any run of an image's audio frames: raw files in their
// byte order, decoded files through libsndfile, zeros for generated gaps.
// Files are opened when first read and kept open.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/drives/image/disc_image.h"

namespace talv::image {

// Interleaved 16-bit stereo samples in one frame (left, right, left, …).
constexpr uint32_t SAMPLE_VALUES_PER_FRAME = SAMPLES_PER_FRAME * CHANNELS;

enum class ReadStatus {
    Ok,
    OutOfRange,  // before frame 0, past the lead-out, or more than the buffer holds
    DataTrack,   // a data frame is not audio: the drive refuses
    FileError,   // a file vanished, is shorter than the sheet says, or cannot be read
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string message;
    explicit operator bool() const { return status == ReadStatus::Ok; }
};

class ImageReader {
public:
    explicit ImageReader(DiscImage image);
    ~ImageReader();
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    const DiscImage& image() const { return image_; }
    // COUNT frames from absolute frame FIRST into OUT (COUNT × 1176 values,
    // host byte order). On failure OUT holds nothing meaningful.
    ReadResult readFrames(uint32_t first, uint32_t count, std::span<int16_t> out);

private:
    struct Handle;
    ReadResult readSegment(const MapSegment& segment, uint32_t from, uint32_t frames, int16_t* out);
    ReadResult readRaw(const MapSegment& segment, Handle& handle, uint32_t from, uint32_t frames, int16_t* out);
    ReadResult readDecoded(const MapSegment& segment, Handle& handle, uint32_t from, uint32_t frames, int16_t* out);

    DiscImage image_;
    std::vector<Handle> handles_;
};

} // namespace talv::image
