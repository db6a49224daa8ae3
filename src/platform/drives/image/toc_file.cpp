/*
 * Reads a cdrdao TOC file into a disc image. The text is first cut wholly into tokens; a recursive
 * descent parser then walks them once, collecting each track as a list of pieces with its start
 * and indexes, while the data files it names are looked up and measured on the way. Only when all
 * tracks are read are they checked as a whole and laid end to end on the disc. Errors are thrown
 * as SheetFailure with a line from anywhere in the parser and become the error of the result at
 * the entry function, so nothing below it has to pass failures back.
 */
#include "platform/drives/image/toc_file.h"

#include <exception>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/drives/image/disc_layout.h"
#include "platform/drives/image/sheet_text.h"

namespace talv::image {

namespace {

constexpr uint32_t SUB_CHANNEL_BYTES = 96;
// A stereo pair of 16-bit samples: 2352 bytes over 588 samples gives 4. Positions in a TOC count
// such pairs.
constexpr uint32_t BYTES_PER_SAMPLE = AUDIO_FRAME_BYTES / SAMPLES_PER_FRAME;

// For a String the text is without its quotes and with escapes resolved, so the kind is the only
// thing that tells "TRACK" in quotes from the keyword.
struct Token {
    enum class Kind { Word, String, Open, Close, Comma, End };
    Kind kind = Kind::End;
    std::string text;
    int line = 0;
};

// The sector size is what the data file holds for each sector, not what the disc holds, so one
// track mode can appear with several sizes, as Mode1 does with 2048 and 2352.
struct ModeEntry {
    const char* keyword;
    TrackMode mode;
    uint32_t fileSectorBytes;
};
constexpr ModeEntry TOC_MODES[] = {
    {"AUDIO", TrackMode::Audio, AUDIO_FRAME_BYTES},   {"MODE1", TrackMode::Mode1, 2048},
    {"MODE1_RAW", TrackMode::Mode1, 2352},            {"MODE2", TrackMode::Mode2, 2336},
    {"MODE2_FORM1", TrackMode::Mode2Form1, 2048},     {"MODE2_FORM2", TrackMode::Mode2Form2, 2324},
    {"MODE2_FORM_MIX", TrackMode::Mode2FormMix, 2336}, {"MODE2_RAW", TrackMode::Mode2, 2352},
};

constexpr const char* CD_TEXT_ITEMS[] = {"TITLE",   "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER",
                                         "MESSAGE", "DISC_ID",   "GENRE",      "TOC_INFO1", "TOC_INFO2",
                                         "UPC_EAN", "ISRC",      "SIZE_INFO"};

// Audio files in these formats are decoded; any other file is raw samples.
constexpr const char* DECODED_EXTENSIONS[] = {".wav", ".wave", ".flac", ".ogg", ".oga", ".mp3", ".aif", ".aiff"};

// Line ends count as blanks, so a statement may run over several lines; outside strings the only
// thing they end is a // comment.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isPunctuation(char c) { return c == '{' || c == '}' || c == ','; }

// The text being cut into tokens, the place reached and its line.
struct TocCursor {
    std::string_view text;
    size_t at = 0;
    int line = 1;

    bool atEnd() const { return at >= text.size(); }
    // Like take, this needs a character to be left, so callers test atEnd first. Neither moves the
    // line count: whoever takes a line end must raise line as well.
    char peek() const { return text[at]; }
    char take() { return text[at++]; }
    bool commentAt(size_t i) const { return text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/'; }
};

// Blanks and // comments up to the next token.
void skipBlanksAndComments(TocCursor& c)
{
    while (!c.atEnd()) {
        if (isBlank(c.peek())) {
            // A comment stops in front of its line end, which is then taken here on the next turn,
            // so each line is counted once.
            if (c.take() == '\n') ++c.line;
        } else if (c.commentAt(c.at)) {
            while (!c.atEnd() && c.peek() != '\n') ++c.at;
        } else {
            return;
        }
    }
}

// The character a backslash in a string stands for; the backslash is read.
char escapedCharacter(TocCursor& c)
{
    // There is a character to take because quotedText calls this only when the text goes on after
    // the backslash.
    char e = c.take();
    if (e == '\n') ++c.line;
    // Anything but an octal digit stands for itself, which covers the escaped quote and backslash.
    // With digits, \351 gives 3*64 + 5*8 + 1 = 233, the byte E9.
    if (e < '0' || e > '7') return e;
    // Octal escapes, as cdrdao writes bytes outside ASCII.
    int value = e - '0';
    for (int k = 0; k < 2 && !c.atEnd() && c.peek() >= '0' && c.peek() <= '7'; ++k)
        value = value * 8 + (c.take() - '0');
    return char(value & 0xFF);
}

// A string's text, from after its opening quote to after its closing one;
// a line break that no backslash escapes leaves it unclosed.
std::string quotedText(TocCursor& c, int line)
{
    std::string text;
    for (;;) {
        if (c.atEnd() || c.peek() == '\n') throw SheetFailure{line, "a string has no closing quote"};
        char d = c.take();
        if (d == '"') return text;
        // A backslash as the very last character is kept as it is; the next turn then reports the
        // missing closing quote.
        text += d == '\\' && !c.atEnd() ? escapedCharacter(c) : d;
    }
}

// A keyword, number or time: up to a blank, punctuation, a quote or a comment.
std::string bareWord(TocCursor& c)
{
    // The caller has ruled out a blank, punctuation, a quote and a comment at the cursor, so at
    // least one character is taken. Without that the loop in tokenize would never advance.
    size_t end = c.at;
    while (end < c.text.size() && !isBlank(c.text[end]) && !isPunctuation(c.text[end]) && c.text[end] != '"' &&
           !c.commentAt(end))
        ++end;
    std::string word(c.text.substr(c.at, end - c.at));
    c.at = end;
    return word;
}

// The token at the cursor, which is on neither a blank nor a comment.
Token nextToken(TocCursor& c)
{
    Token t;
    // Taken before the token is read, since a string with escaped line ends moves the cursor's
    // line on and errors should name where it began.
    t.line = c.line;
    char first = c.peek();
    if (isPunctuation(first)) {
        t.kind = first == '{' ? Token::Kind::Open : first == '}' ? Token::Kind::Close : Token::Kind::Comma;
        t.text = std::string(1, c.take());
    } else if (first == '"') {
        t.kind = Token::Kind::String;
        c.take();
        t.text = quotedText(c, t.line);
    } else {
        t.kind = Token::Kind::Word;
        t.text = bareWord(c);
    }
    return t;
}

// The whole text as tokens, ending with an End token on the last line.
std::vector<Token> tokenize(std::string_view text)
{
    std::vector<Token> tokens;
    TocCursor cursor{text};
    for (skipBlanksAndComments(cursor); !cursor.atEnd(); skipBlanksAndComments(cursor))
        tokens.push_back(nextToken(cursor));
    Token end;
    end.line = cursor.line;
    // The parser looks at the current token without a bounds check, so the list must end with this
    // one, even for an empty text.
    tokens.push_back(end);
    return tokens;
}

// One statement's part of a track: a run of frames from a file or generated.
struct Piece {
    MapSegment segment;
    int line = 0;
};

// A track while its statements are still being read. Its frames are the sum of its pieces, and
// startOffset counts from the first of them, so whatever lies before it is the pregap. Disc
// positions are not known until layOut.
struct PendingTrack {
    ImageTrack track;
    int line = 0;
    std::vector<Piece> pieces;
    uint64_t frames = 0;
    bool hasStart = false;
    uint64_t startOffset = 0;
    std::vector<std::pair<uint64_t, int>> indexes;  // relative to START, with their lines
};

// Holds the token list and the place in it, the image being built and the tracks read so far. Each
// statement method starts just behind its keyword and takes exactly the tokens that belong to it.
// An object serves for one run, which moves the image out.
class TocParser {
public:
    TocParser(std::string_view text, const std::string& tocPath, ImageFiles& files)
        : tokens_(tokenize(text)), files_(files)
    {
        image_.sheetPath = tocPath;
        folder_ = std::filesystem::path(tocPath).parent_path().string();
    }

    DiscImage run()
    {
        while (peek().kind != Token::Kind::End) {
            // Token references stay valid across later calls of next, because the list is not
            // changed after construction.
            const Token& t = next();
            std::string word = keyword(t);
            if (word == "CATALOG") catalog(t);
            else if (word == "CD_DA" || word == "CD_ROM" || word == "CD_ROM_XA" || word == "CD_I") image_.discType = word;
            else if (word == "CD_TEXT") cdTextBlock(image_.cdText, true);
            else if (word == "FIRST_TRACK_NO") firstTrackNumber(t);
            else if (word == "TRACK") trackStatement(t);
            else throw SheetFailure{t.line, "unexpected " + shown(t.text)};
        }
        layOut();
        return std::move(image_);
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    const Token& next()
    {
        const Token& t = tokens_[pos_];
        // The End token is never passed, so reading on after the end gives End again instead of
        // running off the list.
        if (t.kind != Token::Kind::End) ++pos_;
        return t;
    }
    static std::string keyword(const Token& t) { return t.kind == Token::Kind::Word ? t.text : std::string(); }
    bool peekWord(const char* word) const { return peek().kind == Token::Kind::Word && peek().text == word; }
    // A number or a time comes next (times that are not well formed included, so that they are reported).
    bool peekNumber() const
    {
        const Token& t = peek();
        return t.kind == Token::Kind::Word && !t.text.empty() &&
               ((t.text[0] >= '0' && t.text[0] <= '9') || looksLikeMsf(t.text));
    }
    const Token& expect(Token::Kind kind, const char* what)
    {
        const Token& t = next();
        if (t.kind != kind)
            throw SheetFailure{t.line, std::string("expected ") + what + ", found " +
                                           (t.kind == Token::Kind::End ? std::string("the end of the file") : shown(t.text))};
        return t;
    }

    void catalog(const Token& at)
    {
        std::string number;
        // The number may be quoted or bare. Anything else is left unread and the empty number
        // makes catalogProblem say that there is none.
        if (peek().kind == Token::Kind::String || peekNumber()) number = next().text;
        std::string problem = catalogProblem(number);
        if (!problem.empty()) throw SheetFailure{at.line, "CATALOG: " + problem};
        image_.catalog = number;
    }

    void firstTrackNumber(const Token& at)
    {
        std::optional<uint64_t> n = parseCount(expect(Token::Kind::Word, "a track number").text);
        if (!n || *n < 1 || *n > uint64_t(MAX_TRACKS)) throw SheetFailure{at.line, "FIRST_TRACK_NO is not 1 to 99"};
        if (!tracks_.empty()) throw SheetFailure{at.line, "FIRST_TRACK_NO after the first TRACK"};
        firstNumber_ = int(*n);
    }

    // A length or position: mm:ss:ff, or a count of samples.
    uint64_t samplesOf(const Token& t)
    {
        if (t.kind != Token::Kind::Word) throw SheetFailure{t.line, "expected a time, found " + shown(t.text)};
        // The colon decides the unit: 00:02:00 is 150 frames and gives 88200 samples, while a
        // plain 150 means 150 samples, not frames.
        if (looksLikeMsf(t.text)) {
            std::optional<uint32_t> frames = parseMsf(t.text);
            if (!frames) throw SheetFailure{t.line, "bad time " + shown(t.text) + " (mm:ss:ff, ss < 60, ff < 75)"};
            return uint64_t(*frames) * SAMPLES_PER_FRAME;
        }
        std::optional<uint64_t> count = parseCount(t.text);
        if (!count) throw SheetFailure{t.line, "bad time or sample count " + shown(t.text)};
        return *count;
    }
    uint64_t framesOf(const Token& t, const char* what)
    {
        uint64_t samples = samplesOf(t);
        // Tracks are built from whole frames, so 1176 samples give 2 frames and 1000 are refused,
        // not rounded.
        if (samples % SAMPLES_PER_FRAME != 0)
            throw SheetFailure{t.line, std::string(what) + " of " + std::to_string(samples) +
                                           " samples is not a whole number of frames (588 samples)"};
        return samples / SAMPLES_PER_FRAME;
    }

    void trackStatement(const Token& at)
    {
        // The second test matters when numbering starts late: with FIRST_TRACK_NO 90 only ten
        // tracks fit, 90 to 99.
        if (tracks_.size() >= size_t(MAX_TRACKS) || firstNumber_ + int(tracks_.size()) > MAX_TRACKS)
            throw SheetFailure{at.line, "more than 99 tracks"};
        const Token& modeToken = expect(Token::Kind::Word, "a track mode");
        const ModeEntry* mode = nullptr;
        for (const ModeEntry& m : TOC_MODES)
            if (modeToken.text == m.keyword) mode = &m;
        if (!mode) throw SheetFailure{modeToken.line, "unknown track mode " + shown(modeToken.text)};
        PendingTrack p;
        p.line = at.line;
        // Numbers run on from the first one without gaps, in the order of the TRACK statements.
        p.track.number = firstNumber_ + int(tracks_.size());
        p.track.mode = mode->mode;
        p.track.modeName = mode->keyword;
        p.track.fileSectorBytes = mode->fileSectorBytes;
        if (peekWord("RW") || peekWord("RW_RAW")) {
            // AUDIO with RW thus takes 2352 + 96 = 2448 bytes for each sector. The stride no
            // longer equals a plain audio frame, which makes rawRun count in whole sectors.
            p.track.fileSectorBytes += SUB_CHANNEL_BYTES;  // sub-channel data follows each sector in the file
            next();
        }
        // Set before the body is read; the flag statements there change only their own bits and
        // leave this one alone.
        if (!isAudioMode(mode->mode)) p.track.control = CONTROL_DATA;
        tracks_.push_back(std::move(p));
        // The reference stays good while the body is read, since only trackStatement adds to
        // tracks_.
        trackBody(tracks_.back());
    }

    // Reads statements until the next TRACK, which it leaves for run to take, or the end. Disc
    // statements such as CATALOG are therefore refused once a track has begun. Pieces are added in
    // the order written, because that order is their order on the disc.
    void trackBody(PendingTrack& p)
    {
        ImageTrack& track = p.track;
        for (;;) {
            if (peek().kind == Token::Kind::End || peekWord("TRACK")) break;
            const Token& t = next();
            std::string word = keyword(t);
            if (word == "ISRC") {
                const Token& code = expect(Token::Kind::String, "an ISRC in quotes");
                std::string problem = isrcProblem(code.text);
                if (!problem.empty()) throw SheetFailure{code.line, "ISRC: " + problem};
                track.isrc = code.text;
            } else if (word == "NO") {
                const Token& what = expect(Token::Kind::Word, "COPY or PRE_EMPHASIS");
                // Each flag statement sets or clears one bit, so when a flag is given twice the
                // last one wins.
                if (what.text == "COPY") track.control &= uint8_t(~CONTROL_COPY_PERMITTED);
                else if (what.text == "PRE_EMPHASIS") track.control &= uint8_t(~CONTROL_PRE_EMPHASIS);
                else throw SheetFailure{what.line, "NO " + shown(what.text) + ": expected COPY or PRE_EMPHASIS"};
            } else if (word == "COPY") {
                track.control |= CONTROL_COPY_PERMITTED;
            } else if (word == "PRE_EMPHASIS") {
                track.control |= CONTROL_PRE_EMPHASIS;
            } else if (word == "TWO_CHANNEL_AUDIO") {
                track.control &= uint8_t(~CONTROL_FOUR_CHANNEL);
            } else if (word == "FOUR_CHANNEL_AUDIO") {
                track.control |= CONTROL_FOUR_CHANNEL;
            } else if (word == "CD_TEXT") {
                cdTextBlock(track.cdText, false);
            } else if (word == "PREGAP") {
                if (!p.pieces.empty() || p.hasStart)
                    throw SheetFailure{t.line, "PREGAP must come before the track's data and START"};
                // Works like silence followed by START: PREGAP 00:02:00 adds 150 generated frames
                // and puts the start at frame 150. Marking the start as set makes a later START an
                // error.
                uint64_t frames = framesOf(next(), "PREGAP");
                addGenerated(p, frames, t.line);
                p.hasStart = true;
                p.startOffset = frames;
            } else if (word == "SILENCE" || word == "ZERO") {
                if (word == "ZERO") skipZeroModes();
                addGenerated(p, framesOf(next(), word.c_str()), t.line);
            } else if (word == "FILE" || word == "AUDIOFILE" || word == "DATAFILE") {
                fileStatement(p, word == "DATAFILE", t.line);
            } else if (word == "START") {
                if (p.hasStart) throw SheetFailure{t.line, "a second START (or START after PREGAP)"};
                p.hasStart = true;
                // Without a time, everything written so far becomes the pregap. A start equal to
                // the frames so far is accepted here because data may still follow; layOut checks
                // that some did.
                p.startOffset = peekNumber() ? framesOf(next(), "START") : p.frames;
                if (p.startOffset > p.frames)
                    throw SheetFailure{t.line, "START lies beyond the data written above it"};
            } else if (word == "INDEX") {
                // Only stored here. The track's start and length may still change, so layOut
                // checks order and range.
                p.indexes.emplace_back(framesOf(next(), "INDEX"), t.line);
            } else if (word == "FIFO") {
                throw SheetFailure{t.line, "FIFO: a track read from a pipe cannot be played from an image"};
            } else {
                throw SheetFailure{t.line, "unexpected " + shown(t.text) + " in a track"};
            }
        }
        // A track with only zero-length silence also ends here, as addGenerated adds no piece for
        // it.
        if (p.frames == 0) throw SheetFailure{p.line, "track " + std::to_string(track.number) + " holds no data"};
    }

    // Steps over an optional mode and sub-channel word, as in ZERO MODE1 RW 00:02:00, so that the
    // length comes next. Their values are dropped: generated frames are not read from a file and
    // need no sector size.
    void skipZeroModes()
    {
        for (const ModeEntry& m : TOC_MODES)
            if (peekWord(m.keyword)) {
                next();
                break;
            }
        if (peekWord("RW") || peekWord("RW_RAW")) next();
    }

    void addGenerated(PendingTrack& p, uint64_t frames, int line)
    {
        // A length of zero, as in PREGAP 0, is allowed but leaves no empty piece behind.
        if (frames == 0) return;
        // Must come before the frame count is narrowed to 32 bits below, or a huge length would be
        // cut to a small one and pass.
        checkLength(p, frames, line);
        Piece piece;
        piece.segment.source = MapSegment::Source::Generated;
        piece.segment.frames = uint32_t(frames);
        piece.line = line;
        p.pieces.push_back(piece);
        p.frames += frames;
    }

    static void checkLength(const PendingTrack& p, uint64_t frames, int line)
    {
        if (p.frames + frames > LAST_ADDRESSABLE_FRAME)
            throw SheetFailure{line, "the track would be longer than a CD can address"};
    }

    static bool decodedByName(const std::string& name)
    {
        // The extension is compared in lower case, so "Song.WAV" is decoded while "disc.bin" is
        // raw.
        std::string ext = std::filesystem::path(name).extension().string();
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
        for (const char* e : DECODED_EXTENSIONS)
            if (ext == e) return true;
        return false;
    }

    // What a FILE statement says of its file, read before the file is looked at.
    struct FileArguments {
        std::string name;
        bool swap = false;
        std::optional<uint64_t> byteOffset;
        uint64_t startSamples = 0;
        std::optional<uint64_t> lengthSamples;  // none: the rest of the file
    };

    // FILE/AUDIOFILE "name" [SWAP] [#offset] start [length]; DATAFILE "name" [#offset] [length].
    FileArguments fileArguments(bool dataFile, int line)
    {
        FileArguments a;
        a.name = expect(Token::Kind::String, "a file name in quotes").text;
        // SWAP and the offset may come in either order; of two offsets the last one counts.
        for (;;) {
            if (peekWord("SWAP")) {
                next();
                a.swap = true;
            } else if (peek().kind == Token::Kind::Word && !peek().text.empty() && peek().text[0] == '#') {
                const Token& t = next();
                std::string digits = t.text.substr(1);
                // The offset may touch the # or follow it after a blank, so "#100" and "# 100"
                // mean the same.
                if (digits.empty()) digits = expect(Token::Kind::Word, "a byte offset").text;
                a.byteOffset = parseCount(digits);
                if (!a.byteOffset) throw SheetFailure{t.line, "bad byte offset " + shown(t.text)};
            } else {
                break;
            }
        }
        // Only the audio forms have a start. A DATAFILE begins at its offset, and the first number
        // after its name is a length.
        if (!dataFile) {
            if (!peekNumber()) throw SheetFailure{line, "FILE needs a start: FILE \"name\" 0"};
            a.startSamples = samplesOf(next());
        }
        if (peekNumber()) {
            a.lengthSamples = samplesOf(next());
            if (*a.lengthSamples == 0) a.lengthSamples.reset();  // a length of zero means the rest of the file
        }
        return a;
    }

    // The file's place in the image: found beside the sheet (an audio track's
    // also under a converted name), measured the first time it is named.
    int trackFile(const ImageTrack& track, const std::string& name, int line)
    {
        std::optional<std::string> path = files_.find(folder_, name);
        if (!path && track.isAudio()) path = findConvertedFile(files_, image_, folder_, name, "file " + shown(name));
        // The lines below use the path unconditionally, so this call must not return.
        if (!path) refuseMissingFile(files_, folder_, name, "file " + shown(name), "the TOC file", line);
        ImageFile file;
        file.path = *path;
        // Judged by the file found, not the name in the sheet, since a converted file may have
        // another extension. In a data track even a .wav is read as raw bytes.
        file.decoded = track.isAudio() && decodedByName(*path);
        return fileIndex(file, name, line);
    }

    // The run of a decoded audio file the statement names; its frames.
    static uint64_t decodedRun(const ImageFile& opened, const FileArguments& a, int line, MapSegment& s)
    {
        if (a.byteOffset) throw SheetFailure{line, "a byte offset applies to raw files only"};
        // Keeps the subtraction below from wrapping. A start exactly at the end passes, gives no
        // frames and is refused in fileStatement.
        if (a.startSamples > opened.samples)
            throw SheetFailure{line,
                               "start " + std::to_string(a.startSamples) + " lies beyond the end of " + shown(a.name)};
        uint64_t frames = framesFor(a.lengthSamples, opened.samples - a.startSamples, line, a.name);
        s.source = MapSegment::Source::Decoded;
        s.offset = a.startSamples;
        // Decoded samples come out in the host's order; BigEndian here means "swap them".
        s.order = a.swap ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
        return frames;
    }

    // The run of a raw file the statement names, sectors of the track's
    // size from the byte offset on; its frames.
    static uint64_t rawRun(const ImageTrack& track, const ImageFile& opened, const FileArguments& a, int line,
                           MapSegment& s)
    {
        uint64_t offset = a.byteOffset.value_or(0);
        if (offset > opened.bytes)
            throw SheetFailure{line,
                               "byte offset " + std::to_string(offset) + " lies beyond the end of " + shown(a.name)};
        uint64_t stride = track.fileSectorBytes;
        bool audio = track.isAudio();
        // Positions count samples in plain audio files, whole sectors where sectors carry more than PCM.
        bool sampleExact = audio && stride == AUDIO_FRAME_BYTES;
        if (!sampleExact && a.startSamples % SAMPLES_PER_FRAME != 0)
            throw SheetFailure{line, "the start must be a whole number of sectors in this track's file"};
        // A start of 588 samples is 588 * 4 = 2352 bytes in a plain audio file, but one sector of
        // 2448 bytes when sub-channel data is included.
        uint64_t startBytes =
            sampleExact ? a.startSamples * BYTES_PER_SAMPLE : a.startSamples / SAMPLES_PER_FRAME * stride;
        // Compared with what is left after the offset, already known not to be negative, so no sum
        // can overflow.
        if (startBytes > opened.bytes - offset)
            throw SheetFailure{line, "start lies beyond the end of " + shown(a.name)};
        uint64_t availableBytes = opened.bytes - offset - startBytes;
        // Data is counted in samples too, 588 a sector, so that framesFor serves all tracks. Audio
        // drops an incomplete last sample or sector; 5000 bytes of 2048-byte data sectors count as
        // 3 sectors.
        uint64_t availableSamples = 0;
        if (sampleExact) {
            availableSamples = availableBytes / BYTES_PER_SAMPLE;
        } else if (audio) {
            availableSamples = availableBytes / stride * SAMPLES_PER_FRAME;
        } else {
            // cdrdao rounds a data file's last partial sector up.
            availableSamples = (availableBytes + stride - 1) / stride * SAMPLES_PER_FRAME;
        }
        uint64_t frames = framesFor(a.lengthSamples, availableSamples, line, a.name);
        s.source = MapSegment::Source::Raw;
        s.offset = offset + startBytes;
        s.strideBytes = uint32_t(stride);
        // Raw audio is taken as big-endian unless SWAP is given, the reverse of the decoded case.
        s.order = a.swap ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
        return frames;
    }

    void fileStatement(PendingTrack& p, bool dataFile, int line)
    {
        FileArguments a = fileArguments(dataFile, line);
        Piece piece;
        piece.line = line;
        MapSegment& s = piece.segment;
        // The index comes first and the reference after it, because trackFile may add to the list
        // of files and move its elements.
        s.file = trackFile(p.track, a.name, line);
        const ImageFile& opened = image_.files[size_t(s.file)];
        uint64_t frames = opened.decoded ? decodedRun(opened, a, line, s) : rawRun(p.track, opened, a, line, s);
        // Reached when the rest of the file is shorter than one frame, or when the start lies
        // exactly at the end.
        if (frames == 0) throw SheetFailure{line, shown(a.name) + " holds no frame of audio from that start"};
        checkLength(p, frames, line);
        s.frames = uint32_t(frames);
        p.pieces.push_back(piece);
        p.frames += frames;
    }

    // A statement's length in frames: as written, or what the file holds from the start on.
    static uint64_t framesFor(std::optional<uint64_t> lengthSamples, uint64_t availableSamples, int line,
                              const std::string& name)
    {
        // Without a length the last partial frame is dropped: 1000 samples left give 1 frame. A
        // written length must fit exactly and is never shortened.
        if (!lengthSamples) return availableSamples / SAMPLES_PER_FRAME;
        if (*lengthSamples % SAMPLES_PER_FRAME != 0)
            throw SheetFailure{line, "a length of " + std::to_string(*lengthSamples) +
                                         " samples is not a whole number of frames (588 samples)"};
        if (*lengthSamples > availableSamples)
            throw SheetFailure{line, "the length runs past the end of " + shown(name)};
        return *lengthSamples / SAMPLES_PER_FRAME;
    }

    // The file's place in the image's list, opened and measured once.
    int fileIndex(ImageFile file, const std::string& name, int line)
    {
        // The decoded flag is part of the match, as the same path can serve one track as decoded
        // audio and another as raw bytes, with different measures.
        for (size_t i = 0; i < image_.files.size(); ++i)
            if (image_.files[i].path == file.path && image_.files[i].decoded == file.decoded) return int(i);
        measureImageFile(files_, file, shown(name), line);
        image_.files.push_back(std::move(file));
        return int(image_.files.size()) - 1;
    }

    // CD_TEXT { [LANGUAGE_MAP { n : code … }] LANGUAGE n { ITEM "text" | ITEM { bytes } … } … }
    void cdTextBlock(CdText& text, bool disc)
    {
        expect(Token::Kind::Open, "{ after CD_TEXT");
        for (;;) {
            const Token& t = next();
            if (t.kind == Token::Kind::Close) return;
            std::string word = keyword(t);
            if (word == "LANGUAGE_MAP" && disc) {
                languageMap(text);
            } else if (word == "LANGUAGE") {
                std::optional<uint64_t> block = parseCount(expect(Token::Kind::Word, "a language number").text);
                // A CD-Text pack has three bits for its block number, hence 0 to 7.
                if (!block || *block > 7) throw SheetFailure{t.line, "a language number is 0 to 7"};
                languageBlock(text.blocks[int(*block)], *block == 0);
            } else {
                // The End token lands here as well, so a block without a closing brace is reported
                // instead of read forever.
                throw SheetFailure{t.line, "expected LANGUAGE in CD_TEXT, found " +
                                               (t.kind == Token::Kind::End ? std::string("the end of the file") : shown(t.text))};
            }
        }
    }

    void languageMap(CdText& text)
    {
        const Token& open = expect(Token::Kind::Open, "{ after LANGUAGE_MAP");
        // Entries are "n : code", written with or without spaces around the colon.
        std::string entries;
        for (;;) {
            const Token& t = next();
            if (t.kind == Token::Kind::Close) break;
            if (t.kind != Token::Kind::Word) throw SheetFailure{t.line, "bad LANGUAGE_MAP entry " + shown(t.text)};
            // The blank keeps neighbouring tokens apart; without it the code of one entry would
            // run into the number of the next.
            entries += ' ' + t.text;
        }
        std::vector<std::string> words;
        std::string current;
        // The added blank flushes the last word. Each colon becomes a word of its own, so "0:9 1 :
        // EN" gives six words, two entries of three.
        for (char c : entries + ' ') {
            if (c == ' ' || c == ':') {
                if (!current.empty()) words.push_back(current);
                current.clear();
                if (c == ':') words.push_back(":");
            } else {
                current += c;
            }
        }
        if (words.size() % 3 != 0) throw SheetFailure{open.line, "LANGUAGE_MAP entries are \"number : code\""};
        for (size_t i = 0; i < words.size(); i += 3) {
            std::optional<uint64_t> n = parseCount(words[i]);
            // The colon must be the middle word of each three, so a missing code cannot shift the
            // entries after it unnoticed.
            if (!n || *n > 7 || words[i + 1] != ":" || words[i + 2] == ":")
                throw SheetFailure{open.line, "LANGUAGE_MAP entries are \"number : code\" with numbers 0 to 7"};
            text.languageMap[int(*n)] = words[i + 2];
        }
    }

    // FIRST: the first language block, whose texts tell the TOC's encoding.
    void languageBlock(std::map<std::string, std::string>& fields, bool first)
    {
        expect(Token::Kind::Open, "{ after LANGUAGE n");
        for (;;) {
            const Token& t = next();
            if (t.kind == Token::Kind::Close) return;
            std::string item = keyword(t);
            bool known = false;
            for (const char* k : CD_TEXT_ITEMS) known = known || item == k;
            if (!known) throw SheetFailure{t.line, "unknown CD_TEXT item " + shown(t.text)};
            if (peek().kind == Token::Kind::String) {
                const std::string& value = next().text;
                // One such text marks the whole image, and the mark is not taken back by later
                // texts that are valid UTF-8. Other language blocks are not looked at, since their
                // encodings may differ.
                if (first && !isUtf8(value)) image_.latin1Text = true;
                fields[item] = value;
                continue;
            }
            // Binary items: { byte, byte, … }
            expect(Token::Kind::Open, "a string or { bytes }");
            std::string bytes;
            for (;;) {
                const Token& b = next();
                if (b.kind == Token::Kind::Close) break;
                // Commas are skipped wherever they stand, so bytes separated only by blanks are
                // read too.
                if (b.kind == Token::Kind::Comma) continue;
                std::optional<uint64_t> value = b.kind == Token::Kind::Word ? parseCount(b.text) : std::nullopt;
                if (!value || *value > 255) throw SheetFailure{b.line, "a CD_TEXT byte is 0 to 255, not " + shown(b.text)};
                bytes += char(*value);
            }
            // The bytes are kept as they are, with no encoding check. An item given twice keeps
            // its last value.
            fields[item] = bytes;
        }
    }

    // Gives the tracks their places on the disc, in the order read. It runs once, after all
    // statements, because starts and indexes can only be checked against a track's full length,
    // and it moves the tracks into the image.
    void layOut()
    {
        int lastLine = tokens_.back().line;
        if (tracks_.empty()) throw SheetFailure{lastLine, "no TRACK: the file describes no disc"};
        DiscLayout layout(image_);
        for (PendingTrack& p : tracks_) {
            ImageTrack& track = p.track;
            // At least one frame must follow the start, so a track that is all pregap is refused.
            if (p.startOffset >= p.frames)
                throw SheetFailure{p.line, "START of track " + std::to_string(track.number) + " lies at or behind its end"};
            uint64_t previous = 0;
            for (auto [index, line] : p.indexes) {
                // Indexes must rise strictly, and as the count begins at 0 the first one must lie
                // behind the start. Both INDEX and startOffset are in frames.
                if (index <= previous || p.startOffset + index >= p.frames)
                    throw SheetFailure{line, index <= previous ? "INDEX must follow the index before it"
                                                               : "INDEX lies beyond the track's end"};
                previous = index;
            }
            // Read before this track's pieces are appended, while the cursor still stands at its
            // first frame. From frame 1000 with a pregap of 150, the start is 1150 and INDEX 300
            // frames gives 1450.
            track.pregapStart = layout.cursor();
            track.start = track.pregapStart + uint32_t(p.startOffset);
            for (auto [index, line] : p.indexes) track.laterIndexes.push_back(track.start + uint32_t(index));
            for (const Piece& piece : p.pieces) {
                if (piece.segment.source == MapSegment::Source::Generated)
                    layout.appendGenerated(piece.segment.frames, piece.line);
                else
                    layout.appendFile(piece.segment, piece.line);
            }
            image_.tracks.push_back(std::move(track));
        }
        layout.finish(lastLine);
    }

    // Filled in the constructor and then left alone: the methods hold references into it. The
    // tokens own their text, so the sheet itself is not needed afterwards.
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    // Not owned; it must outlive the parser.
    ImageFiles& files_;
    DiscImage image_;
    std::string folder_;
    int firstNumber_ = 1;
    std::vector<PendingTrack> tracks_;
};

} // namespace

// The only way into the parser. On failure the image keeps its default value and the error carries
// the message, with a line where one is known; SheetFailure, std::bad_alloc and other standard
// exceptions do not leave this function.
ImageResult parseTocFile(std::string_view text, const std::string& tocPath, ImageFiles& files)
{
    ImageResult result;
    result.error.file = tocPath;
    std::string sheet;
    if (std::optional<SheetProblem> problem = prepareSheetText(text, sheet)) {
        result.error.line = problem->line;
        result.error.message = problem->message;
        return result;
    }
    try {
        result.image = TocParser(sheet, tocPath, files).run();
    } catch (const SheetFailure& failure) {
        result.error.line = failure.line;
        result.error.message = failure.message;
    } catch (const std::bad_alloc&) {
        result.error.message = "out of memory reading the TOC file";
    } catch (const std::exception& e) {
        result.error.message = std::string("cannot read the TOC file: ") + e.what();
    }
    return result;
}

} // namespace talv::image
