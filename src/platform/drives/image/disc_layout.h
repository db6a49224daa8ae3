#pragma once
// Lays a disc out frame by frame for the sheet parsers: appends the map's
// segments from 00:00:00 on, and checks the finished disc as a whole.
#include <cstdint>
#include <string>

#include "platform/drives/image/disc_image.h"
#include "platform/drives/image/image_files.h"

namespace talv::image {

// Thrown inside the parsers only, caught where they return an ImageError.
struct SheetFailure {
    int line;
    std::string message;
};

// Measures a file a sheet names: a decoded one must be CD audio (44100 Hz
// stereo) and gets its length in samples, a raw one its size in bytes.
// `shownName` is how the messages name it.
void measureImageFile(ImageFiles& files, ImageFile& file, const std::string& shownName, int line);

// A rip converted to another format keeps its sheet: the file a sheet
// names, not found, under the same name with another audio extension the
// decoder reads (album.wav as album.flac), in any case. The substitute is
// noted in the image, to be told before the screen starts.
std::optional<std::string> findConvertedFile(ImageFiles& files, DiscImage& image, const std::string& folder,
                                             const std::string& name, const std::string& shownName);

// Why the file a sheet names at LINE cannot be had, once find() found
// none: what stands there instead, or that it is missing. `shownName` is
// how the message names it, `beside` where it was looked for ("the sheet").
[[noreturn]] void refuseMissingFile(ImageFiles& files, const std::string& folder, const std::string& name,
                                    const std::string& shownName, const std::string& beside, int line);

class DiscLayout {
public:
    // The frames before the first track's pregap are silence on every disc.
    explicit DiscLayout(DiscImage& image);

    uint32_t cursor() const { return cursor_; }
    // Each throws when the disc would run past the last address a drive can name.
    void appendGenerated(uint32_t frames, int line);
    void appendFile(const MapSegment& segment, int line);  // firstFrame is filled in
    // Sets the tracks' ends and the lead-out, and checks the indexes and lengths.
    void finish(int line);

private:
    void advance(uint32_t frames, int line);
    DiscImage& image_;
    uint32_t cursor_;
};

} // namespace talv::image
