#pragma once
// An image drive for tests: a pattern image written into a temporary
// folder, and the drive playing it into a fake sound device on the virtual
// clock, with the clock moved the way the sound device needs.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/fake_sink.h"
#include "platform/drives/image/image_loader.h"
#include "platform/drives/image_drive.h"
#include "platform/drives/image/image_test_support.h"

namespace image_drive_test {

using namespace talv;

// Writes SHEET (a cue sheet) over one pattern file, "pattern.bin", of
// `lengths[i]` frames for track i; each track gets a postgap of
// `postgaps[i]` frames (none when not given). Frame k of the file holds
// left = k.
inline std::string writePatternImage(const image_test::TempDir& dir, const std::vector<uint32_t>& lengths,
                                     const std::vector<uint32_t>& postgaps = {}, const std::string& extra = "")
{
    uint32_t total = 0;
    for (uint32_t l : lengths) total += l;
    image_test::writePatternBin(dir / "pattern.bin", 0, total);
    auto msf = [](uint32_t frames) {
        char text[16];
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", frames / 4500, frames / 75 % 60, frames % 75);
        return std::string(text);
    };
    std::string cue = extra + "FILE \"pattern.bin\" BINARY\n";
    uint32_t at = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        char track[64];
        std::snprintf(track, sizeof track, "  TRACK %02zu AUDIO\n    INDEX 01 %s\n", i + 1, msf(at).c_str());
        cue += track;
        if (i < postgaps.size() && postgaps[i] > 0) cue += "    POSTGAP " + msf(postgaps[i]) + "\n";
        at += lengths[i];
    }
    std::string sheet = (dir / "pattern.cue").string();
    image_test::writeText(sheet, cue);
    return sheet;
}

// The demo disc's table of contents over a small file: each track two
// frames of pattern and a postgap of silence for the rest of its length.
inline std::string writeDemoLayoutImage(const image_test::TempDir& dir, const std::vector<uint32_t>& trackLengths)
{
    constexpr uint32_t DATA_FRAMES = 2;
    std::vector<uint32_t> data(trackLengths.size(), DATA_FRAMES), gaps;
    for (uint32_t l : trackLengths) gaps.push_back(l - DATA_FRAMES);
    return writePatternImage(dir, data, gaps);
}

// The fake device goes first, so the drive's transport stops before it goes.
struct OpenFakeSink {
    explicit OpenFakeSink(const Clock& clock) : sink(clock) { sink.open(); }
    FakeSink sink;
};

class TestImageDrive : private OpenFakeSink, public ImageDrive {
public:
    TestImageDrive(VirtualClock& clock, const std::string& sheet, ImageDriveConfig config = {}, bool loaded = true)
        : OpenFakeSink(clock), ImageDrive(sheet, load(sheet, loaded), sink, std::move(config)), clock_(clock)
    {}

    FakeSink& fakeSink() { return sink; }

    // Lets the clock run in steps short enough that the device never runs
    // dry, the reader and the pump answering after each.
    void run(double seconds)
    {
        transport().waitUntilSettled();
        double end = clock_.now() + seconds;
        while (clock_.now() < end - 1e-12) {
            sink.moveClock([&] { clock_.set(std::min(end, clock_.now() + 0.005)); });
            transport().waitUntilSettled();
        }
    }

private:
    static std::optional<image::DiscImage> load(const std::string& sheet, bool loaded)
    {
        if (!loaded) return std::nullopt;
        image::ImageResult r = image::loadDiscImage(sheet);
        if (!r) ADD_FAILURE() << r.error.text();
        return std::move(r.image);
    }

    VirtualClock& clock_;
};

}  // namespace image_drive_test
