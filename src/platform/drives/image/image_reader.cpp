/*
 * Serves runs of audio frames from a disc image as host-order PCM. A request is checked against
 * the lead-out, the buffer and the data tracks before anything is read, then split along the
 * sector map, and each piece is zeroed, read raw or decoded. Every file of the image has one
 * handle slot, filled on first use and closed by the destructor. Reads change these slots without
 * a lock, so calls on one reader must not overlap.
 */
#include "platform/drives/image/image_reader.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/bounded_file.h"
#include "platform/drives/image/image_files.h"

namespace talv::image {

struct ImageReader::Handle {
    int fd = -1;
    // Stays null for a raw file. For a decoded one `fd` is kept as well, because sf_close leaves
    // it open.
    SNDFILE* sound = nullptr;
    uint64_t nextSample = 0;  // where the decoder stands, so sequential reads need no seek
};

namespace {

constexpr ByteOrder HOST_ORDER = std::endian::native == std::endian::little ? ByteOrder::LittleEndian : ByteOrder::BigEndian;

void swapBytes(int16_t* values, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        auto v = static_cast<uint16_t>(values[i]);
        // The cast drops what the shift pushed above 16 bits: 0x1234 becomes 0x3412.
        values[i] = static_cast<int16_t>(uint16_t(v << 8 | v >> 8));
    }
}

ReadResult fileError(const std::string& message) { return ReadResult{ReadStatus::FileError, message}; }

} // namespace

// The slots are counted from the member, as the parameter has been moved from by then; this needs
// image_ declared before handles_. Slot i belongs to file i of the image.
ImageReader::ImageReader(DiscImage image) : image_(std::move(image)), handles_(image_.files.size()) {}

ImageReader::~ImageReader()
{
    for (Handle& h : handles_) {
        // The decoder goes first, since it works on the descriptor closed next.
        if (h.sound) sf_close(h.sound);
        if (h.fd >= 0) close(h.fd);
    }
}

ReadResult ImageReader::readFrames(uint32_t first, uint32_t count, std::span<int16_t> out)
{
    // Added in 64 bits so that a large count cannot wrap. Once this passes, first + count fits in
    // 32 bits, and the sums below rely on that.
    if (uint64_t(first) + count > image_.leadOut)
        return ReadResult{ReadStatus::OutOfRange, "frames past the lead-out"};
    if (uint64_t(count) * SAMPLE_VALUES_PER_FRAME > out.size())
        return ReadResult{ReadStatus::OutOfRange, "more frames than the buffer holds"};
    if (count == 0) return {};
    for (const ImageTrack& t : image_.tracks) {
        // The first track also owns the frames before its pregap, as in trackAt, so a leading data
        // track refuses frame 0 too.
        uint32_t from = &t == &image_.tracks.front() ? 0 : t.pregapStart;
        // Both ranges exclude their end. With a data track from 1000, 100 frames from 900 pass and
        // 101 are refused as a whole.
        if (!t.isAudio() && from < first + count && first < t.end)
            return ReadResult{ReadStatus::DataTrack, "track " + std::to_string(t.number) + " is a data track"};
    }
    uint32_t frame = first;
    int16_t* dest = out.data();
    while (frame < first + count) {
        const MapSegment* s = image_.segmentAt(frame);
        if (!s) return ReadResult{ReadStatus::OutOfRange, "a frame the map does not cover"};
        // Stops at the end of the request or of the segment, whichever is nearer. For 100 frames
        // from 100 and a segment ending at 150, the run is 50 and the next segment supplies the
        // rest.
        uint32_t run = std::min(first + count, s->firstFrame + s->frames) - frame;
        ReadResult r = readSegment(*s, frame - s->firstFrame, run, dest);
        if (!r) return r;
        frame += run;
        dest += size_t(run) * SAMPLE_VALUES_PER_FRAME;
    }
    return {};
}

ReadResult ImageReader::readSegment(const MapSegment& segment, uint32_t from, uint32_t frames, int16_t* out)
{
    // Handled before the slot lookup, because a generated segment has file -1.
    if (segment.source == MapSegment::Source::Generated) {
        std::fill_n(out, size_t(frames) * SAMPLE_VALUES_PER_FRAME, int16_t(0));
        return {};
    }
    Handle& handle = handles_.at(size_t(segment.file));
    if (segment.source == MapSegment::Source::Raw) return readRaw(segment, handle, from, frames, out);
    return readDecoded(segment, handle, from, frames, out);
}

ReadResult ImageReader::readRaw(const MapSegment& segment, Handle& handle, uint32_t from, uint32_t frames, int16_t* out)
{
    const std::string& path = image_.files[size_t(segment.file)].path;
    if (handle.fd < 0) {
        OpenedFile file = openRegularFile(path);
        if (file.failure) return fileError("cannot open " + path + ": " + file.failure->reason);
        handle.fd = file.fd;
    }
    // Sectors that carry more than PCM (sub-channel data) are read one at a time.
    uint32_t perRead = segment.strideBytes == AUDIO_FRAME_BYTES ? frames : 1;
    // With a stride of 2352 the PCM is contiguous and one pass takes the whole run. With 2448,
    // each pass reads 2352 bytes and the next offset skips the 96 that follow.
    for (uint32_t done = 0; done < frames; done += perRead) {
        uint32_t n = std::min(perRead, frames - done);
        uint64_t offset = segment.offset + uint64_t(from + done) * segment.strideBytes;
        auto* bytes = reinterpret_cast<char*>(out + size_t(done) * SAMPLE_VALUES_PER_FRAME);
        size_t wanted = size_t(n) * AUDIO_FRAME_BYTES;
        size_t got = 0;
        while (got < wanted) {
            // Reads at an explicit offset, so the descriptor's own position does not matter. It
            // may return less than asked, hence the loop.
            ssize_t r = pread(handle.fd, bytes + got, wanted - got, off_t(offset + got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return fileError("cannot read " + path + ": " + std::strerror(errno));
            // Zero means the end of the file; without this the loop would never finish.
            if (r == 0) return fileError(path + " is shorter than the sheet says");
            got += size_t(r);
        }
    }
    // Swapped only once all the bytes are in, as a short read can end in the middle of a sample.
    if (segment.order != HOST_ORDER) swapBytes(out, size_t(frames) * SAMPLE_VALUES_PER_FRAME);
    return {};
}

ReadResult ImageReader::readDecoded(const MapSegment& segment, Handle& handle, uint32_t from, uint32_t frames,
                                    int16_t* out)
{
    const std::string& path = image_.files[size_t(segment.file)].path;
    if (!handle.sound) {
        SF_INFO info{};
        std::string problem;
        std::optional<SoundFile> file = openSoundFile(path, info, problem);
        if (!file) return fileError("cannot open " + path + ": " + problem);
        // The file was measured when the sheet was parsed and may have changed since. The channel
        // count matters for memory too: sf_readf_short writes one value per channel for each
        // sample, and `out` has room for two.
        if (info.channels != int(CHANNELS) || info.samplerate != int(SAMPLE_RATE)) {
            sf_close(file->sound);
            close(file->fd);
            return fileError(path + " is no longer 44100 Hz stereo");
        }
        handle.sound = file->sound;
        handle.fd = file->fd;
        handle.nextSample = 0;
    }
    uint64_t position = segment.offset + uint64_t(from) * SAMPLES_PER_FRAME;
    if (position != handle.nextSample) {
        if (sf_seek(handle.sound, sf_count_t(position), SEEK_SET) < 0) {
            // No real position has this value, so the next read has to seek instead of trusting a
            // decoder whose place is unknown.
            handle.nextSample = UINT64_MAX;
            return fileError("cannot seek in " + path + ": " + sf_strerror(handle.sound));
        }
        handle.nextSample = position;
    }
    sf_count_t wanted = sf_count_t(frames) * SAMPLES_PER_FRAME;
    // Counts stereo samples, not single values: 2 frames ask for 1176 and fill 2352 values.
    sf_count_t got = sf_readf_short(handle.sound, out, wanted);
    handle.nextSample = got > 0 ? handle.nextSample + uint64_t(got) : UINT64_MAX;
    if (got != wanted) {
        handle.nextSample = UINT64_MAX;
        return fileError(path + " is shorter than the sheet says");
    }
    // The decoder already delivers host order, so unlike the raw path this does not compare with
    // HOST_ORDER; BigEndian here simply asks for a swap.
    if (segment.order == ByteOrder::BigEndian) swapBytes(out, size_t(wanted) * CHANNELS);
    return {};
}

} // namespace talv::image
