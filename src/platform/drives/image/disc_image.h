#pragma once
// A disc image as a drive would present it: tracks with their indexes,
// control bits, codes and CD-Text, the lead-out, and a sector map that says
// where every frame's bytes come from. Frames are absolute Red Book frames
// counted from 00:00:00, so a first track without a pregap starts at 150.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/cd_time.h"

namespace talv::image {

// One frame of audio: 588 stereo samples of 16 bits, 2352 bytes.
constexpr uint32_t SAMPLES_PER_FRAME = 588;
constexpr uint32_t CHANNELS = 2;
constexpr uint32_t AUDIO_FRAME_BYTES = SAMPLES_PER_FRAME * CHANNELS * 2;
constexpr uint32_t SAMPLE_RATE = SAMPLES_PER_FRAME * FRAMES_PER_SECOND;
constexpr int MAX_TRACKS = 99;
// The last address a drive's BCD time can name; no image may reach past it.
constexpr uint32_t LAST_ADDRESSABLE_FRAME = msfFrames(99, 59, 74);

// The track's CONTROL nibble (the high half of the CONTROL/ADR byte).
constexpr uint8_t CONTROL_PRE_EMPHASIS = protocol::CONTROL_PRE_EMPHASIS >> 4;
constexpr uint8_t CONTROL_COPY_PERMITTED = protocol::CONTROL_COPY_PERMITTED >> 4;
constexpr uint8_t CONTROL_DATA = protocol::CONTROL_DATA >> 4;
constexpr uint8_t CONTROL_FOUR_CHANNEL = protocol::CONTROL_FOUR_CHANNEL >> 4;

enum class TrackMode {
    Audio,        // 2352 bytes of PCM a frame
    AudioCdg,     // PCM followed by 96 bytes of CD+G sub-channel (2448)
    Mode1,        // data: the sizes below are what a file holds per sector
    Mode2,
    Mode2Form1,
    Mode2Form2,
    Mode2FormMix,
    Cdi,
};

constexpr bool isAudioMode(TrackMode mode) { return mode == TrackMode::Audio || mode == TrackMode::AudioCdg; }

// CD-Text, per language block (a cue sheet has only block 0). Field names
// are kept as the formats spell them: TITLE, PERFORMER, SONGWRITER, …, and
// the values as their bytes were written (DiscImage::latin1Text says how
// to read them as text).
struct CdText {
    std::map<int, std::map<std::string, std::string>> blocks;
    std::map<int, std::string> languageMap;  // block number → language code, as a TOC maps them

    const std::string* field(const std::string& name, int block = 0) const;
    bool empty() const { return blocks.empty(); }
};

struct ImageTrack {
    int number = 0;
    TrackMode mode = TrackMode::Audio;
    std::string modeName;          // as written: "AUDIO", "MODE1/2352", "MODE2_FORM_MIX"
    uint32_t fileSectorBytes = 0;  // bytes a frame of this track takes in a raw file
    uint8_t control = 0;           // CONTROL nibble: CONTROL_* bits above
    bool serialCopyManagement = false;  // cue FLAGS SCMS: recorded, no CONTROL bit
    uint32_t pregapStart = 0;      // index 0; equals start when the track has no pregap
    uint32_t start = 0;            // index 1
    std::vector<uint32_t> laterIndexes;  // index 2, 3, …
    uint32_t end = 0;              // first frame after the track (next pregap or lead-out)
    std::string isrc;
    CdText cdText;

    bool isAudio() const { return isAudioMode(mode); }
};

enum class ByteOrder { LittleEndian, BigEndian };

struct ImageFile {
    std::string path;      // as opened, after the name was matched
    bool decoded = false;  // through libsndfile (WAVE, FLAC, AIFF, …) rather than raw bytes
    uint64_t bytes = 0;    // raw: the file's size
    uint64_t samples = 0;  // decoded: stereo samples the decoder reports
};

// A run of frames with one source. Raw and decoded segments name a file;
// generated segments (pregaps, postgaps, SILENCE, ZERO) are all zeros.
struct MapSegment {
    enum class Source { Generated, Raw, Decoded };
    uint32_t firstFrame = 0;
    uint32_t frames = 0;
    Source source = Source::Generated;
    int file = -1;
    uint64_t offset = 0;          // raw: byte of the first frame; decoded: its first stereo sample
    uint32_t strideBytes = 0;     // raw: bytes from one frame to the next in the file
    ByteOrder order = ByteOrder::LittleEndian;  // raw: as stored; decoded: BigEndian means swap
};

struct DiscImage {
    std::string sheetPath;
    std::string discType;  // a TOC's CD_DA / CD_ROM / CD_ROM_XA / CD_I; empty for a cue sheet
    std::vector<ImageTrack> tracks;
    uint32_t leadOut = 0;
    std::string catalog;  // 13 digits, or empty
    CdText cdText;
    // The CD-Text is Latin-1 rather than UTF-8: a cue sheet that is not
    // valid UTF-8 as a whole, a TOC whose first language block holds a
    // text that is not (cdrdao writes the disc's Latin-1 bytes as escapes).
    bool latin1Text = false;
    std::string cdTextFile;  // a cue's CDTEXTFILE, recorded and not read
    std::vector<std::string> comments;  // a cue sheet's REM lines, as written after REM
    std::vector<std::string> notes;     // what the user should hear of, such as a file played in place of another
    std::vector<ImageFile> files;
    std::vector<MapSegment> map;  // ascending, contiguous from frame 0 to the lead-out

    int firstTrack() const { return tracks.empty() ? 0 : tracks.front().number; }
    int lastTrack() const { return tracks.empty() ? 0 : tracks.back().number; }
    // The track a frame belongs to (the first for frames before its pregap); null past the lead-out.
    const ImageTrack* trackAt(uint32_t frame) const;
    const ImageTrack* track(int number) const;
    const MapSegment* segmentAt(uint32_t frame) const;
};

// A problem with an image, where it was found: FILE:LINE: message.
struct ImageError {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const;
};

// An image, or why there is none.
struct ImageResult {
    std::optional<DiscImage> image;
    ImageError error;
    explicit operator bool() const { return image.has_value(); }
};

} // namespace talv::image
