/*
 * Turns the text of a cue sheet into a DiscImage, one line at a time: each line is split into
 * tokens and handed to the handler for its keyword. File data is placed on the disc late: an INDEX
 * places the open file's frames up to its own time, and the next FILE or the end of the sheet
 * places the rest. That is why a FILE must come before its TRACK and a TRACK before its INDEX
 * lines. The first problem met throws a SheetFailure with its line number, which parseCueSheet
 * turns into the error of the result.
 */
#include "platform/drives/image/cue_sheet.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/drives/image/disc_layout.h"
#include "platform/drives/image/sheet_text.h"

namespace talv::image {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

struct ModeEntry {
    const char* keyword;
    TrackMode mode;
    // How many bytes of a raw file make up one frame of such a track. strideUnits() steps through
    // the file by it.
    uint32_t fileSectorBytes;
};

constexpr ModeEntry CUE_MODES[] = {
    {"AUDIO", TrackMode::Audio, AUDIO_FRAME_BYTES},  {"CDG", TrackMode::AudioCdg, AUDIO_FRAME_BYTES + 96},
    {"MODE1/2048", TrackMode::Mode1, 2048},          {"MODE1/2352", TrackMode::Mode1, 2352},
    {"MODE2/2048", TrackMode::Mode2Form1, 2048},     {"MODE2/2324", TrackMode::Mode2Form2, 2324},
    {"MODE2/2336", TrackMode::Mode2, 2336},          {"MODE2/2352", TrackMode::Mode2, 2352},
    {"CDI/2336", TrackMode::Cdi, 2336},              {"CDI/2352", TrackMode::Cdi, 2352},
};

constexpr const char* CD_TEXT_FIELDS[] = {"TITLE",   "PERFORMER", "SONGWRITER", "COMPOSER",  "ARRANGER",  "MESSAGE",
                                          "DISC_ID", "GENRE",     "TOC_INFO1",  "TOC_INFO2", "UPC_EAN",   "SIZE_INFO"};

// FILE types read as raw bytes, and those a decoder reads (its own header decides the format).
struct FileType {
    const char* keyword;
    bool decoded;
    ByteOrder order;
};
constexpr FileType FILE_TYPES[] = {
    {"BINARY", false, ByteOrder::LittleEndian}, {"MOTOROLA", false, ByteOrder::BigEndian},
    {"WAVE", true, ByteOrder::LittleEndian},    {"AIFF", true, ByteOrder::LittleEndian},
    {"MP3", true, ByteOrder::LittleEndian},     {"FLAC", true, ByteOrder::LittleEndian},
    {"OGG", true, ByteOrder::LittleEndian},
};

// Splits a line at blanks. A quote opens a quoted text only at the start of a token; inside a word
// it is an ordinary character. There is no escape, so the next quote closes the text, and "" gives
// an empty token that still counts.
std::vector<Token> tokenize(std::string_view line, int lineNo)
{
    std::vector<Token> tokens;
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
    while (i < line.size()) {
        if (space(line[i])) {
            ++i;
            continue;
        }
        Token t;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) throw SheetFailure{lineNo, "a quoted text has no closing quote"};
            t.text = std::string(line.substr(i + 1, close - i - 1));
            t.quoted = true;
            i = close + 1;
        } else {
            size_t end = i;
            while (end < line.size() && !space(line[end])) ++end;
            t.text = std::string(line.substr(i, end - i));
            i = end;
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// The rest of a line after its keyword, as one text: a quoted text, or the words as written.
std::string restOfLine(const std::vector<Token>& tokens, size_t from)
{
    // A single token is returned untouched, so a quoted text keeps its inner blanks. Several
    // tokens are joined with one space each, whatever stood between them.
    if (tokens.size() == from + 1) return tokens[from].text;
    std::string out;
    for (size_t i = from; i < tokens.size(); ++i) {
        if (i > from) out += ' ';
        out += tokens[i].text;
    }
    return out;
}

std::string timeText(uint32_t frames)
{
    MsfParts p = msfParts(frames);
    char buffer[16];
    // Minutes are taken from the whole frame count. At 75 frames a second, 9080 frames give
    // 02:01:05: two minutes are 9000 frames, and the other 80 are one second and five frames.
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", unsigned(frames / FRAMES_PER_MINUTE), unsigned(p.second),
                  unsigned(p.frame));
    return buffer;
}

// Good for one run() only, which moves the image out. It keeps a view of the text, so the caller's
// string must outlive it.
class CueParser {
public:
    CueParser(std::string_view text, const std::string& sheetPath, ImageFiles& files)
        : text_(text), files_(files), layout_(image_)
    {
        image_.sheetPath = sheetPath;
        image_.latin1Text = !isUtf8(text_);
        std::filesystem::path p(sheetPath);
        folder_ = p.parent_path().string();
        stem_ = p.stem().string();
    }

    DiscImage run()
    {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
        // Counted ahead of the parse, because the first FILE statement already has to know whether
        // it is the only one before it may try the sheet's own name.
        fileLines_ = countFileLines();
        int lineNo = 0;
        size_t pos = 0;
        while (pos <= text_.size()) {
            size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++lineNo;
            statement(tokenize(line, lineNo), lineNo);
            pos = end + 1;
        }
        finishSheet(lineNo);
        return std::move(image_);
    }

private:
    struct OpenFile {
        int index = -1;
        int line = 0;
        std::string name;
        bool decoded = false;
        ByteOrder order = ByteOrder::LittleEndian;
        uint64_t units = 0;  // bytes, or stereo samples when decoded
        // emittedFrame and emittedUnits are the same place in the file, counted in frames and in
        // units. Both are kept because tracks of different sector sizes can share a file, so
        // neither can be worked out from the other.
        uint32_t emittedFrame = 0;
        uint64_t emittedUnits = 0;
        bool used = false;  // a TRACK or INDEX refers to it
    };
    struct TrackState {
        int line = 0;
        uint32_t pregap = 0;
        uint32_t postgap = 0;
        // The highest INDEX seen so far: -1 before the first one, 0 when only INDEX 00 has come.
        int lastIndex = -1;
    };

    int countFileLines() const
    {
        int count = 0;
        size_t pos = 0;
        while (pos < text_.size()) {
            size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(pos, end - pos);
            size_t first = line.find_first_not_of(" \t");
            if (first != std::string_view::npos && equalsIgnoringCase(line.substr(first, 5), "FILE ")) ++count;
            pos = end + 1;
        }
        return count;
    }

    // The reference points into image_.tracks and holds only until the next TRACK line adds to
    // that vector.
    ImageTrack& currentTrack(const std::string& keyword, int line)
    {
        if (image_.tracks.empty()) throw SheetFailure{line, keyword + " before any TRACK"};
        return image_.tracks.back();
    }

    void statement(const std::vector<Token>& tokens, int line)
    {
        if (tokens.empty()) return;
        if (tokens[0].quoted) throw SheetFailure{line, "a line starts with a quoted text, not a keyword"};
        // Keywords match in either case. The CD-TEXT fields are tried last, and whatever is left
        // over is refused rather than skipped.
        std::string keyword = upperCase(tokens[0].text);
        if (keyword == "REM") {
            image_.comments.push_back(tokens.size() > 1 ? restOfLine(tokens, 1) : std::string());
            return;
        }
        if (keyword == "FILE") return fileStatement(tokens, line);
        if (keyword == "TRACK") return trackStatement(tokens, line);
        if (keyword == "INDEX") return indexStatement(tokens, line);
        if (keyword == "PREGAP" || keyword == "POSTGAP") return gapStatement(keyword, tokens, line);
        if (keyword == "FLAGS") return flagsStatement(tokens, line);
        if (keyword == "CATALOG") {
            std::string number = tokens.size() == 2 ? tokens[1].text : tokens.size() > 2 ? restOfLine(tokens, 1) : "";
            std::string problem = catalogProblem(number);
            if (!problem.empty()) throw SheetFailure{line, "CATALOG: " + problem};
            image_.catalog = number;
            return;
        }
        if (keyword == "ISRC") {
            ImageTrack& t = currentTrack(keyword, line);
            std::string code = tokens.size() == 2 ? upperCase(tokens[1].text) : "";
            std::string problem = isrcProblem(code);
            if (!problem.empty()) throw SheetFailure{line, "ISRC: " + problem};
            t.isrc = code;
            return;
        }
        if (keyword == "CDTEXTFILE") {
            if (tokens.size() < 2) throw SheetFailure{line, "CDTEXTFILE names no file"};
            image_.cdTextFile = restOfLine(tokens, 1);
            return;
        }
        for (const char* field : CD_TEXT_FIELDS) {
            if (keyword != field) continue;
            std::string value = tokens.size() > 1 ? restOfLine(tokens, 1) : std::string();
            // A field above the first TRACK describes the disc, one below it the latest track. A
            // repeated field replaces the earlier value.
            CdText& text = image_.tracks.empty() ? image_.cdText : image_.tracks.back().cdText;
            text.blocks[0][keyword] = value;
            return;
        }
        throw SheetFailure{line, "unknown keyword " + shown(tokens[0].text)};
    }

    void fileStatement(const std::vector<Token>& tokens, int line)
    {
        if (tokens.size() < 3) throw SheetFailure{line, "FILE needs a name and a type (BINARY, MOTOROLA, WAVE…)"};
        // The file before must be finished first: its remaining frames come ahead of the new
        // file's on the disc, and emitTo() works on file_, which is replaced below.
        closeFile(line);
        std::string typeWord = upperCase(tokens.back().text);
        const FileType* type = nullptr;
        for (const FileType& t : FILE_TYPES)
            if (typeWord == t.keyword) type = &t;
        if (!type) throw SheetFailure{line, "unknown FILE type " + shown(tokens.back().text)};
        // The type is the last token and everything between is the name, so an unquoted name may
        // contain spaces: FILE My Song.wav WAVE has four tokens and names "My Song.wav".
        std::string name = tokens.size() == 3 ? tokens[1].text : restOfLine({tokens.begin(), tokens.end() - 1}, 1);

        std::optional<std::string> path = files_.find(folder_, name);
        if (!path && fileLines_ == 1) {
            // A sheet with one file often outlives a renamed image: try the sheet's own name.
            std::string ext = std::filesystem::path(name).extension().string();
            // For example, Disc.cue naming old.bin tries Disc.bin. With several FILE lines, two
            // names with the same extension would lead to the same file, so this is done for a
            // single one only.
            if (!ext.empty()) path = files_.find(folder_, stem_ + ext);
        }
        // A converted rip is decoded whatever type the sheet gave its file.
        bool converted = false;
        if (!path) {
            path = findConvertedFile(files_, image_, folder_, name, "FILE " + shown(name));
            converted = path.has_value();
        }
        // This call must not return, since *path is read right below.
        if (!path) refuseMissingFile(files_, folder_, name, "FILE " + shown(name), "the sheet", line);

        OpenFile f;
        f.line = line;
        f.name = name;
        f.decoded = type->decoded || converted;
        f.order = type->order;
        ImageFile image;
        image.path = *path;
        image.decoded = f.decoded;
        measureImageFile(files_, image, "FILE " + shown(name), line);
        f.units = image.decoded ? image.samples : image.bytes;
        // The index is taken before the push, so it is the position the image is about to get.
        f.index = int(image_.files.size());
        image_.files.push_back(std::move(image));
        // The new file starts with nothing emitted and not yet used. owner_ is left alone on
        // purpose of the layout: frames before this file's first INDEX still belong to the track
        // of the last INDEX, so a track can run on from one file into the next.
        file_ = f;
    }

    void trackStatement(const std::vector<Token>& tokens, int line)
    {
        if (!file_) throw SheetFailure{line, "TRACK before any FILE"};
        if (tokens.size() != 3) throw SheetFailure{line, "TRACK needs a number and a mode: TRACK 01 AUDIO"};
        std::optional<uint64_t> number = parseCount(tokens[1].text);
        if (!number || *number < 1 || *number > uint64_t(MAX_TRACKS))
            throw SheetFailure{line, "track number " + shown(tokens[1].text) + " is not 01 to 99"};
        // The track before must have its INDEX 01 by now; indexStatement() relies on its start
        // being set.
        checkIndexed();
        // The first track may have any number from 1 to 99, and each later one must be exactly one
        // higher.
        if (!image_.tracks.empty() && int(*number) != image_.tracks.back().number + 1)
            throw SheetFailure{line, "TRACK " + tokens[1].text + " after track " +
                                         std::to_string(image_.tracks.back().number) +
                                         ": tracks are numbered one after another"};
        std::string modeWord = upperCase(tokens[2].text);
        const ModeEntry* mode = nullptr;
        for (const ModeEntry& m : CUE_MODES)
            if (modeWord == m.keyword) mode = &m;
        if (!mode) throw SheetFailure{line, "unknown track mode " + shown(tokens[2].text)};
        if (file_->decoded && !isAudioMode(mode->mode))
            throw SheetFailure{line, "a data track cannot come from a decoded audio FILE"};
        ImageTrack t;
        t.number = int(*number);
        t.mode = mode->mode;
        t.modeName = modeWord;
        t.fileSectorBytes = mode->fileSectorBytes;
        if (!isAudioMode(mode->mode)) t.control = CONTROL_DATA;
        image_.tracks.push_back(std::move(t));
        TrackState state;
        state.line = line;
        // Pushed together with the track, so states_[i] always belongs to image_.tracks[i]. No
        // frames are placed here: those up to this track's first INDEX still go to the track
        // before.
        states_.push_back(state);
        file_->used = true;
    }

    void checkIndexed() const
    {
        if (states_.empty()) return;
        // Below 1 covers both a track without any INDEX and one with INDEX 00 alone. The failure
        // points at the TRACK line, not at the line where it was noticed.
        if (states_.back().lastIndex < 1)
            throw SheetFailure{states_.back().line,
                               "track " + std::to_string(image_.tracks.back().number) + " has no INDEX 01"};
    }

    // Frames in the open file, counting the rest at the stride of the track that owns it.
    uint32_t strideUnits(int owner) const
    {
        return file_->decoded ? SAMPLES_PER_FRAME : image_.tracks[size_t(owner)].fileSectorBytes;
    }
    uint64_t fileFrames(int owner) const
    {
        // The division drops an incomplete frame at the end of the file. Say 100 frames of 2048
        // bytes are placed, so emittedUnits is 204800, and the file has 230000 bytes: at a stride
        // of 2352 the other 25200 bytes give 10 frames, 110 in all.
        return file_->emittedFrame + (file_->units - file_->emittedUnits) / strideUnits(owner);
    }
    // The track of the last INDEX, or before any INDEX the latest TRACK. It is -1 while there are
    // no tracks.
    int dataOwner() const { return owner_ >= 0 ? owner_ : int(image_.tracks.size()) - 1; }

    // Puts the open file's frames up to file frame UNTIL on the disc.
    void emitTo(uint64_t until, int line)
    {
        // Nothing is placed when UNTIL is already reached, so an INDEX at the very place of the
        // one before adds no segment.
        int owner = dataOwner();
        if (owner < 0 || until <= file_->emittedFrame) return;
        uint32_t frames = uint32_t(until - file_->emittedFrame);
        MapSegment s;
        s.frames = frames;
        s.source = file_->decoded ? MapSegment::Source::Decoded : MapSegment::Source::Raw;
        s.file = file_->index;
        // The offset is in the file's units: bytes for a raw file, samples for a decoded one,
        // which is why a decoded segment has no byte stride. It must be read before emittedUnits
        // moves on below.
        s.offset = file_->emittedUnits;
        s.strideBytes = file_->decoded ? 0 : strideUnits(owner);
        s.order = file_->order;
        layout_.appendFile(s, line);
        file_->emittedUnits += uint64_t(frames) * strideUnits(owner);
        file_->emittedFrame = uint32_t(until);
    }

    void closeFile(int line)
    {
        if (!file_) return;
        // Reported at the FILE's own line, since this is only noticed at the next FILE or at the
        // end of the sheet.
        if (!file_->used) throw SheetFailure{file_->line, "FILE " + shown(file_->name) + " has no TRACK or INDEX"};
        if (dataOwner() >= 0) emitTo(fileFrames(dataOwner()), line);
        file_.reset();
    }

    void indexStatement(const std::vector<Token>& tokens, int line)
    {
        // A track exists only once a FILE has been opened, and a later FILE either opens its own
        // file or throws, so file_ is set from here on.
        ImageTrack& track = currentTrack("INDEX", line);
        TrackState& state = states_.back();
        if (tokens.size() != 3) throw SheetFailure{line, "INDEX needs a number and a time: INDEX 01 00:00:00"};
        std::optional<uint64_t> number = parseCount(tokens[1].text);
        if (!number || tokens[1].text.size() > 2)
            throw SheetFailure{line, "index number " + shown(tokens[1].text) + " is not 00 to 99"};
        int n = int(*number);
        // A track starts with INDEX 00 or 01, and after that each number is one more than the
        // last: after 01 only 02 is taken.
        if (n != state.lastIndex + 1 && !(state.lastIndex < 0 && n == 1))
            throw SheetFailure{line, "INDEX " + tokens[1].text + " out of order: " +
                                         (state.lastIndex < 0 ? std::string("a track starts with INDEX 00 or 01")
                                                              : "expected INDEX " + std::to_string(state.lastIndex + 1))};
        std::optional<uint32_t> time = parseMsf(tokens[2].text);
        if (!time) throw SheetFailure{line, "bad time " + shown(tokens[2].text) + " (mm:ss:ff, ss < 60, ff < 75)"};
        int self = int(image_.tracks.size()) - 1;
        // Measured with the stride of the track that owns the data up to here, which for a track's
        // first INDEX is the track before it.
        uint64_t available = fileFrames(owner_ >= 0 ? owner_ : self);
        if (*time < file_->emittedFrame)
            throw SheetFailure{line, "INDEX " + tokens[1].text + " " + tokens[2].text + " lies before the index above it"};
        // Times count from the start of the file, not of the disc. A time equal to the file's
        // length is refused too, as no frame would follow the index.
        if (*time >= available)
            throw SheetFailure{line, "INDEX " + tokens[1].text + " " + tokens[2].text + " is beyond the end of FILE " +
                                         shown(file_->name) + " (" + timeText(uint32_t(std::min<uint64_t>(available, LAST_ADDRESSABLE_FRAME))) + ")"};
        // Has to run while owner_ still names the earlier track. With track 1 at 00:00:00 and
        // track 2's INDEX 00 at 03:00:00 and INDEX 01 at 03:02:00, the first puts 13500 frames in
        // track 1 and the second 150 in track 2's pregap.
        emitTo(*time, line);
        bool first = state.lastIndex < 0;
        // Checked before the postgap is added, so generated frames do not make up for a track that
        // got none from its file.
        if (first && self > 0 && layout_.cursor() == lastIndexFrame(image_.tracks[size_t(self) - 1]))
            throw SheetFailure{line, "INDEX " + tokens[1].text + " " + tokens[2].text + " leaves track " +
                                         std::to_string(image_.tracks[size_t(self) - 1].number) + " without a frame"};
        if (first) {
            // The order on the disc is the earlier track's file frames, its postgap, then this
            // track's pregap. pregapStart is taken between the two gaps, so each counts to its own
            // track.
            if (self > 0) layout_.appendGenerated(states_[size_t(self) - 1].postgap, line);
            // The first track's pregap begins at HSG_OFFSET even if file frames have already moved
            // the cursor: INDEX 01 00:00:32 alone leaves 32 frames of the file in front of its
            // start.
            track.pregapStart = self == 0 ? HSG_OFFSET : layout_.cursor();
            layout_.appendGenerated(state.pregap, line);
        } else if (n >= 2 && layout_.cursor() == lastIndexFrame(track)) {
            // INDEX 01 at the time of INDEX 00 only means there is no pregap; other repeats are empty indexes.
            throw SheetFailure{line, "INDEX " + tokens[1].text + " at the time of the index before it"};
        }
        if (n == 1) track.start = layout_.cursor();
        else if (n > 1) track.laterIndexes.push_back(layout_.cursor());
        if (n == 1 && first && state.pregap == 0 && self > 0) track.pregapStart = track.start;
        state.lastIndex = n;
        // From here on the file's frames belong to this track. The file also counts as used, even
        // when the TRACK line stood under an earlier FILE.
        owner_ = self;
        file_->used = true;
    }

    // Reads the start or a later index, not INDEX 00, so it is meaningful only once INDEX 01 has
    // been handled.
    static uint32_t lastIndexFrame(const ImageTrack& t) { return t.laterIndexes.empty() ? t.start : t.laterIndexes.back(); }

    void gapStatement(const std::string& keyword, const std::vector<Token>& tokens, int line)
    {
        // Called only for its check that a TRACK has come.
        currentTrack(keyword, line);
        TrackState& state = states_.back();
        if (tokens.size() != 2) throw SheetFailure{line, keyword + " needs a time: " + keyword + " 00:02:00"};
        std::optional<uint32_t> time = parseMsf(tokens[1].text);
        if (!time) throw SheetFailure{line, "bad time " + shown(tokens[1].text) + " (mm:ss:ff, ss < 60, ff < 75)"};
        if (*time > LAST_ADDRESSABLE_FRAME) throw SheetFailure{line, keyword + " longer than a CD"};
        if (keyword == "PREGAP") {
            // The pregap is laid down at the track's first INDEX, so a later line would have no
            // effect. A POSTGAP may stand anywhere in its track, because it is not placed until
            // the next track's first INDEX or the end of the sheet.
            if (state.lastIndex >= 0) throw SheetFailure{line, "PREGAP after the track's INDEX lines"};
            state.pregap = *time;
        } else {
            state.postgap = *time;
        }
    }

    void flagsStatement(const std::vector<Token>& tokens, int line)
    {
        ImageTrack& t = currentTrack("FLAGS", line);
        for (size_t i = 1; i < tokens.size(); ++i) {
            std::string flag = upperCase(tokens[i].text);
            // Flags are added to the control bits already there, so a data track keeps the bit
            // that its mode set. SCMS is kept in a field of its own instead.
            if (flag == "DCP") t.control |= CONTROL_COPY_PERMITTED;
            else if (flag == "PRE") t.control |= CONTROL_PRE_EMPHASIS;
            else if (flag == "4CH") t.control |= CONTROL_FOUR_CHANNEL;
            else if (flag == "SCMS") t.serialCopyManagement = true;
            else if (flag == "DATA") t.control |= CONTROL_DATA;
            else throw SheetFailure{line, "unknown flag " + shown(tokens[i].text) + " (DCP, 4CH, PRE, SCMS)"};
        }
    }

    void finishSheet(int lastLine)
    {
        if (!file_ && image_.files.empty()) throw SheetFailure{lastLine, "no FILE: the sheet names no audio"};
        checkIndexed();
        // The rest of the last file goes to the last track before its postgap, which no following
        // INDEX is there to place. The layout is finished only after both.
        closeFile(lastLine);
        if (!states_.empty()) layout_.appendGenerated(states_.back().postgap, lastLine);
        layout_.finish(lastLine);
    }

    std::string_view text_;
    ImageFiles& files_;
    DiscImage image_;
    // Must stay below image_, as members are built in the order they are declared and this one is
    // handed image_.
    DiscLayout layout_;
    std::string folder_, stem_;
    int fileLines_ = 0;
    std::optional<OpenFile> file_;
    std::vector<TrackState> states_;
    int owner_ = -1;  // the track the open file's next frames belong to
};

} // namespace

// Callers get a failure of the parse in result.error, not as an exception. The image is assigned
// only when run() returns, so a failed parse leaves none of its half-built one behind.
ImageResult parseCueSheet(std::string_view text, const std::string& sheetPath, ImageFiles& files)
{
    ImageResult result;
    result.error.file = sheetPath;
    std::string sheet;
    if (std::optional<SheetProblem> problem = prepareSheetText(text, sheet)) {
        result.error.line = problem->line;
        result.error.message = problem->message;
        return result;
    }
    try {
        result.image = CueParser(sheet, sheetPath, files).run();
    } catch (const SheetFailure& failure) {
        result.error.line = failure.line;
        // bad_alloc is caught ahead of std::exception, its base class, which would otherwise take
        // it. Neither of those two has a line of the sheet to report.
        result.error.message = failure.message;
    } catch (const std::bad_alloc&) {
        result.error.message = "out of memory reading the sheet";
    } catch (const std::exception& e) {
        result.error.message = std::string("cannot read the sheet: ") + e.what();
    }
    return result;
}

} // namespace talv::image
