/*
 * Builds simulated drives from a JSON description. The text is parsed to JSON, then to a
 * SimulationDescription of plain values, and a Simulation is made only from one that was read
 * whole. The readers follow the JSON tree downwards and pass along the JSON pointer of the value
 * in hand; the first bad value throws LoadError, which parseSimulationDescription turns into a
 * message with line and column. Fields refuses unknown names and leaves a target untouched when
 * its field is absent, so the structures' own defaults hold.
 */
#include "platform/drives/simulated/simulation.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/drives/image/sheet_text.h"
#include "platform/drives/simulated/simulation_file.h"

namespace talv {

using nlohmann::json;

Simulation::Simulation(SimulationDescription description, const Clock& clock)
    : description_(std::move(description))
{
    // Letters count from A as 0. A drive without one takes the letter after the drive before it:
    // none, H, none gives 3, 7, 8, which is D, H, I. readDescription checks letters by the same
    // rule, so the two must change together.
    int letter = 2;  // so that the first drive without a letter is D:
    for (const DriveDescription& d : description_.drives) {
        letter = d.letter.value_or(letter + 1);
        letters_.push_back(letter);
        drives_.push_back(std::make_unique<VirtualDrive>(clock, d.drive));
    }
}

void Simulation::attach(Machine& machine)
{
    machine.redirector().setPresent(description_.redirectorPresent);
    machine.redirector().setVersion(description_.versionMajor, description_.versionMinor);
    // letters_ and drives_ run in parallel: the constructor adds one entry to each per drive.
    for (size_t i = 0; i < drives_.size(); ++i) machine.attachDrive(letters_[i], *drives_[i]);
}

VirtualDisc demoDisc()
{
    // Twelve tracks of an ordinary album, 51 minutes in all.
    static constexpr uint32_t LENGTHS[][3] = {
        {4, 12, 20}, {3, 48, 5}, {5, 1, 40}, {4, 27, 12}, {3, 55, 60}, {6, 14, 33},
        {2, 58, 70}, {4, 40, 8}, {3, 33, 51}, {5, 22, 17}, {4, 5, 44}, {2, 56, 30},
    };
    VirtualDisc disc;
    // Starts are running sums from the first frame of the program area. The first length, 4:12:20,
    // is 18920 frames, so the second track starts that far after the first; the sum after the last
    // track is the lead-out.
    uint32_t at = HSG_OFFSET;
    for (const auto& l : LENGTHS) {
        disc.tracks.push_back(VirtualTrack{at, protocol::ADR_POSITION, 0});
        at += msfFrames(l[0], l[1], l[2]);
    }
    disc.leadOut = at;
    return disc;
}

SimulationDescription demoSimulation()
{
    SimulationDescription d;
    DriveDescription drive;
    drive.drive.disc = demoDisc();
    d.drives.push_back(std::move(drive));
    return d;
}

// ---------------------------------------------------------------------------
// Reading a description from JSON

namespace {

struct LoadError {
    std::string path;  // JSON pointer of the value at fault
    std::string message;
};

// Leaves the whole chain of readers at once. LoadError is not a std::exception, so only a handler
// that names it, as in parseSimulationDescription, catches it.
[[noreturn]] void fail(const std::string& path, const std::string& message) { throw LoadError{path, message}; }

// Escapes a key for a JSON pointer, where "/" separates steps and "~" starts an escape: "a/b~c"
// becomes "a~1b~0c". Without this, such a key in an error path could not be told from two nested
// ones.
std::string pointerToken(const std::string& key)
{
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string child(const std::string& path, const std::string& key) { return path + "/" + pointerToken(key); }
std::string child(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

std::string describe(const json& j)
{
    std::string s = j.dump();
    // A longer value is cut to 37 characters and three dots, 40 in all, so that a whole disc does
    // not land in an error message.
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// Hands back the same reference it was given, so the check can stand inside an initialiser, as it
// does in Fields.
const json& requireObject(const json& j, const std::string& path)
{
    if (!j.is_object()) fail(path, "expected an object, got " + describe(j));
    return j;
}

const json& requireArray(const json& j, const std::string& path, const char* ofWhat)
{
    if (!j.is_array()) fail(path, std::string("expected a list of ") + ofWhat + ", got " + describe(j));
    return j;
}

bool readBool(const json& j, const std::string& path)
{
    if (!j.is_boolean()) fail(path, "expected true or false, got " + describe(j));
    return j.get<bool>();
}

// Takes a JSON integer or a string in hexadecimal such as "0x1F", which gives 31, since JSON has
// no hexadecimal numbers. Both ends of the range are allowed, and high must not be negative
// because it is compared as unsigned.
int64_t readInteger(const json& j, const std::string& path, int64_t low, int64_t high)
{
    int64_t v = 0;
    // Values above the signed 64-bit range would turn negative when read as int64_t, so large
    // unsigned ones are refused before that conversion.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(high)) {
        fail(path, std::to_string(j.get<uint64_t>()) + " is out of range " + std::to_string(low) + " to " +
                       std::to_string(high));
    } else if (j.is_number_integer()) {
        v = j.get<int64_t>();
    } else if (j.is_string() && j.get<std::string>().rfind("0x", 0) == 0 && j.get<std::string>().size() > 2) {
        const std::string s = j.get<std::string>();
        size_t used = 0;
        try {
            // The parse stops at the first character that is not a digit of base 16, and used
            // tells how far it got: "0x1G" uses 1 of 2 characters and is refused below.
            v = std::stoll(s.substr(2), &used, 16);
        } catch (const std::exception&) {
            // No digits at all, or too many for 64 bits. The text after "0x" is not empty here, so
            // 0 cannot match its length and the value is refused.
            used = 0;
        }
        if (used != s.size() - 2) fail(path, "expected a number, got " + describe(j));
    } else {
        fail(path, "expected a whole number, got " + describe(j));
    }
    if (v < low || v > high)
        fail(path, std::to_string(v) + " is out of range " + std::to_string(low) + " to " + std::to_string(high));
    return v;
}

// Goes through readInteger, so a byte may also be written as a string such as "0x1F".
uint8_t readByte(const json& j, const std::string& path) { return uint8_t(readInteger(j, path, 0, 255)); }

// A year: beyond any session, and far from where a clock's arithmetic
// loses its precision.
constexpr double MAX_SECONDS = 365 * 86400.0;

double readSeconds(const json& j, const std::string& path)
{
    if (!j.is_number() || !(j.get<double>() >= 0 && j.get<double>() <= MAX_SECONDS))
        fail(path, "expected seconds (a number from 0 to 31536000), got " + describe(j));
    return j.get<double>();
}

std::string readString(const json& j, const std::string& path)
{
    if (!j.is_string()) fail(path, "expected a string, got " + describe(j));
    return j.get<std::string>();
}

// "MM:SS:FF" as an absolute frame number.
uint32_t readTime(const json& j, const std::string& path)
{
    // A value that is not a string becomes an empty text, which then fails the shape test with the
    // same message.
    std::string s = j.is_string() ? j.get<std::string>() : "";
    bool shaped = s.size() == 8 && s[2] == ':' && s[5] == ':';
    // The test of shaped comes first in the condition, so a text of the wrong length is not
    // indexed past its end.
    for (size_t i : {0, 1, 3, 4, 6, 7}) shaped = shaped && std::isdigit(uint8_t(s[i]));
    if (!shaped) fail(path, "expected a time \"MM:SS:FF\", got " + describe(j));
    // All six places are known to be digits by now, so stoi cannot throw. "04:12:20" gives 4, 12
    // and 20, or frame 18920.
    unsigned m = unsigned(std::stoi(s.substr(0, 2))), sec = unsigned(std::stoi(s.substr(3, 2))),
             f = unsigned(std::stoi(s.substr(6, 2)));
    if (sec >= 60 || f >= 75) fail(path, "\"" + s + "\" has seconds above 59 or frames above 74");
    return msfFrames(m, sec, f);
}

// Each character stands for one byte, so a text may hold any byte value as
// a \u00XX escape.
std::string readByteText(const json& j, const std::string& path)
{
    // The JSON text arrives as UTF-8, so characters from U+0080 to U+00FF take two bytes here and
    // are folded back into one.
    std::string utf8 = readString(j, path), out;
    for (size_t i = 0; i < utf8.size();) {
        uint8_t c = uint8_t(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && c <= 0xC3 && i + 1 < utf8.size()) {
            // The lead byte gives the top two bits and the next byte the lower six: C3 A9 becomes
            // C0 | 29, which is E9. Lead bytes above C3 would not fit in a byte and are refused.
            out += char(((c & 0x1F) << 6) | (uint8_t(utf8[i + 1]) & 0x3F));
            i += 2;
        } else {
            fail(path, "characters above \\u00FF cannot be drive bytes");
        }
    }
    return out;
}

// One object of the description: it knows its path and refuses fields it
// does not know, so that a misspelt field is not silently ignored.
class Fields {
public:
    // object_ is a reference, so the JSON must outlive this object. It is declared before path_
    // and so initialised first, which lets requireObject use the path before it is moved away.
    Fields(const json& object, std::string path, std::initializer_list<const char*> known)
        : object_(requireObject(object, path)), path_(std::move(path))
    {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) fail(child(path_, it.key()), "unknown field \"" + it.key() + "\"");
        }
    }

    const std::string& path() const { return path_; }
    std::string path(const char* name) const { return child(path_, name); }
    const json* get(const char* name) const
    {
        auto it = object_.find(name);
        return it == object_.end() ? nullptr : &*it;
    }
    // A missing field has no place of its own in the text, so the error points to the object
    // around it.
    const json& require(const char* name) const
    {
        const json* f = get(name);
        if (!f) fail(path_, std::string("missing field \"") + name + "\"");
        return *f;
    }

    // Each reads the field into `to` when it is there.
    void read(const char* name, bool& to) const
    {
        // A field that is present but null is not taken as absent: it reaches readBool and is
        // refused. The byte overloads below work the same way.
        if (const json* f = get(name)) to = readBool(*f, path(name));
    }
    void read(const char* name, uint8_t& to) const
    {
        if (const json* f = get(name)) to = readByte(*f, path(name));
    }
    void read(const char* name, std::optional<uint8_t>& to) const
    {
        if (const json* f = get(name)) to = readByte(*f, path(name));
    }
    // An error code: any byte, named or not.
    void read(const char* name, protocol::DriverError& to) const
    {
        if (const json* f = get(name)) to = protocol::DriverError(readByte(*f, path(name)));
    }
    void read(const char* name, std::optional<protocol::DriverError>& to) const
    {
        if (const json* f = get(name)) to = protocol::DriverError(readByte(*f, path(name)));
    }
    void readSeconds(const char* name, double& to) const
    {
        // The member of the same name hides the free function, so the call has to name the
        // namespace; the same holds for readInteger.
        if (const json* f = get(name)) to = talv::readSeconds(*f, path(name));
    }
    template <typename T> void readInteger(const char* name, T& to, int64_t low, int64_t high) const
    {
        // The range is checked before the cast, so low and high must themselves fit in T or the
        // value may change.
        if (const json* f = get(name)) to = T(talv::readInteger(*f, path(name), low, high));
    }
    // A string field that must be one of `choices`; the index of the one given.
    template <size_t N> std::optional<size_t> choice(const char* name, const char* const (&choices)[N]) const
    {
        // An absent field gives nullopt, while a value outside the list fails. Callers use the
        // index in a second table, so the two tables must keep the same order.
        const json* f = get(name);
        if (!f) return std::nullopt;
        for (size_t i = 0; i < N; ++i)
            if (f->is_string() && f->get<std::string>() == choices[i]) return i;
        std::string list;
        for (size_t i = 0; i < N; ++i) list += std::string(i ? ", " : "") + "\"" + choices[i] + "\"";
        fail(path(name), "expected one of " + list + ", got " + describe(*f));
    }

private:
    const json& object_;
    std::string path_;
};

// CD-Text: UTF-8, as JSON is.
void readText(const Fields& o, const char* name, std::string& to)
{
    // An absent text leaves the target as it was, which for a new disc or track is empty.
    const json* f = o.get(name);
    if (!f) return;
    to = readString(*f, o.path(name));
    // Bytes of UTF-8 from 0x80 up are negative where char is signed; without the cast they would
    // pass for control characters.
    for (char c : to)
        if (static_cast<unsigned char>(c) < 0x20) fail(o.path(name), "a text of one line, without control characters");
}

VirtualDisc readDisc(const json& j, const std::string& path)
{
    Fields o(j, path, {"firstTrack", "tracks", "leadOut", "catalogue", "title", "performer"});
    VirtualDisc disc;
    o.readInteger("firstTrack", disc.firstTrack, 1, 99);
    if (const json* c = o.get("catalogue")) {
        disc.catalogue = readString(*c, o.path("catalogue"));
        // The check returns a description of what is wrong, and an empty one means the number is
        // accepted.
        if (std::string problem = image::catalogProblem(disc.catalogue); !problem.empty())
            fail(o.path("catalogue"), problem);
    }
    const json& tracks = requireArray(o.require("tracks"), o.path("tracks"), "tracks");
    // Counts the number of the last track: from first track 90, ten tracks end at 99 and pass,
    // while eleven would reach 100.
    if (disc.firstTrack + tracks.size() - 1 > 99) fail(o.path("tracks"), "a disc holds at most track 99");
    uint32_t previous = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        Fields t(tracks[i], child(o.path("tracks"), i), {"start", "control", "pregap", "isrc", "title", "performer"});
        VirtualTrack track;
        track.start = readTime(t.require("start"), t.path("start"));
        t.read("control", track.control);
        if (const json* g = t.get("pregap")) track.pregap = readTime(*g, t.path("pregap"));
        if (const json* c = t.get("isrc")) {
            std::string isrc = readString(*c, t.path("isrc"));
            if (std::string problem = image::isrcProblem(isrc); !problem.empty()) fail(t.path("isrc"), problem);
            // The list has the same indexes as the tracks but grows only as far as the last one
            // with a code; tracks before it without one keep an empty string. Code that reads it
            // must allow for a list shorter than the tracks.
            disc.isrcs.resize(i + 1);
            disc.isrcs[i] = isrc;
        }
        // An entry is made for each track, with or without texts, so that the numbers stay in
        // step.
        TrackText& text = disc.text.tracks.emplace_back();
        text.number = disc.firstTrack + int(i);
        readText(t, "title", text.title);
        readText(t, "performer", text.performer);
        // The first comparison guards the second: with a pregap longer than the start, the
        // unsigned subtraction would wrap to a huge frame number and pass.
        if (track.start < track.pregap || track.start - track.pregap < HSG_OFFSET)
            fail(t.path("start"), "a track cannot begin before 00:02:00");
        // The pregap too must begin after the start of the track before. With that start at 1000,
        // a track at 1200 with a pregap of 200 begins at 1000 and is refused.
        if (i > 0 && track.start - track.pregap <= previous) fail(t.path("start"), "track starts must increase");
        previous = track.start;
        disc.tracks.push_back(track);
    }
    readText(o, "title", disc.text.title);
    readText(o, "performer", disc.text.performer);
    // If neither the disc nor a track has a text, the empty entries are dropped, so the disc
    // counts as one without CD-Text.
    if (!disc.text.hasText()) disc.text = {};
    disc.leadOut = readTime(o.require("leadOut"), o.path("leadOut"));
    // With no tracks previous is still 0, and the start of the program area becomes the limit
    // instead.
    if (disc.leadOut <= std::max(previous, HSG_OFFSET))
        fail(o.path("leadOut"), "the lead-out must come after the start of the last track");
    return disc;
}

uint32_t readCapabilities(const json& j, const std::string& path)
{
    namespace device_status = protocol::device_status;
    static const std::pair<const char*, uint32_t> NAMES[] = {
        {"rawCooked", device_status::RAW_AND_COOKED}, {"readWrite", device_status::READ_WRITE},
        {"audio", device_status::AUDIO},              {"interleave", device_status::INTERLEAVE},
        {"prefetch", device_status::PREFETCH},        {"channelControl", device_status::CHANNEL_CONTROL},
        {"redBook", device_status::RED_BOOK},         {"rwSubchannels", device_status::RW_SUBCHANNELS},
    };
    if (!j.is_array()) {
        // A number sets the whole word, including bits without a name in the table. Bits that
        // mirror the drive's present state are refused, since a fixed value could contradict it.
        uint32_t bits = uint32_t(readInteger(j, path, 0, 0xFFFFFFFF));
        if (bits & device_status::STATE)
            fail(path, "bits 0, 1, 10 and 11 follow the door, the lock, the play and the disc; leave them 0");
        return bits;
    }
    // A list starts from nothing rather than from the default, so an empty one gives a drive with
    // no capabilities.
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        std::string name = readString(j[i], child(path, i));
        bool found = false;
        for (const auto& [n, bit] : NAMES) {
            if (name != n) continue;
            bits |= bit;
            found = true;
        }
        if (!found)
            fail(child(path, i), "unknown capability \"" + name +
                                     "\" (rawCooked, readWrite, audio, interleave, prefetch, channelControl, "
                                     "redBook, rwSubchannels)");
    }
    return bits;
}

uint8_t readCommand(const json& j, const std::string& path)
{
    using protocol::Command;
    static const std::pair<const char*, Command> NAMES[] = {
        {"ioctlInput", Command::IoctlInput}, {"ioctlOutput", Command::IoctlOutput}, {"seek", Command::Seek},
        {"play", Command::PlayAudio},        {"stop", Command::StopAudio},          {"resume", Command::ResumeAudio},
    };
    // A string that does not start with "0x" has to be one of the names. Numbers and hexadecimal
    // strings go on to readByte, so commands without a name can be made to fail too.
    if (j.is_string() && j.get<std::string>().rfind("0x", 0) != 0) {
        for (const auto& [n, code] : NAMES)
            if (j.get<std::string>() == n) return protocol::code(code);
        fail(path, "unknown command " + describe(j) +
                       " (ioctlInput, ioctlOutput, seek, play, stop, resume or a number)");
    }
    return readByte(j, path);
}

RequestFailure readRequestFailure(const json& j, const std::string& path)
{
    Fields o(j, path, {"command", "control", "times", "error"});
    RequestFailure f;
    f.command = readCommand(o.require("command"), o.path("command"));
    // A control code on another command is refused here, since RequestFaults would compare it with
    // a request that has no control block.
    if (o.get("control") && f.command != protocol::code(protocol::Command::IoctlInput) &&
        f.command != protocol::code(protocol::Command::IoctlOutput))
        fail(o.path("control"), "only IOCTL requests have a control block");
    o.read("control", f.controlCode);
    o.readInteger("times", f.times, 1, 1000000000);
    o.read("error", f.error);
    return f;
}

DriveFaults readFaults(const json& j, const std::string& path)
{
    Fields o(j, path,
             {"requests", "notReady", "eject", "ejectError", "trayCannotClose", "closeTrayError", "tocWhilePlaying",
              "qAdr", "qAdrReads"});
    DriveFaults faults;
    // The order of the list is kept, and it matters: of two entries that match a request, the
    // earlier is used up first.
    if (const json* r = o.get("requests")) {
        requireArray(*r, o.path("requests"), "failing requests");
        for (size_t i = 0; i < r->size(); ++i)
            faults.failures.push_back(readRequestFailure((*r)[i], child(o.path("requests"), i)));
    }
    o.read("notReady", faults.notReady);
    static const char* const EJECT[] = {"works", "fails", "doorStaysClosed"};
    // Entries stand in the order of EJECT, because the index found in one is used in the other.
    static const EjectFault EJECT_FAULTS[] = {EjectFault::None, EjectFault::Fails, EjectFault::DoorStaysClosed};
    if (auto e = o.choice("eject", EJECT)) faults.eject = EJECT_FAULTS[*e];
    o.read("ejectError", faults.ejectError);
    o.read("trayCannotClose", faults.trayCannotClose);
    o.read("closeTrayError", faults.closeTrayError);
    o.read("tocWhilePlaying", faults.tocErrorWhilePlaying);
    // Naming qAdr alone means one such read. This must come before qAdrReads is read, so that a
    // count given there, 0 included, replaces the 1.
    if (o.get("qAdr")) faults.otherAdrReads = 1;
    o.readInteger("qAdr", faults.otherAdr, 2, 3);
    o.readInteger("qAdrReads", faults.otherAdrReads, 0, 1000000000);
    return faults;
}

DriveEvent readEvent(const json& j, const std::string& path)
{
    static const char* const ACTIONS[] = {"openDoor",   "forceOpenDoor", "closeDoor", "insertDisc",
                                          "removeDisc", "powerOff",      "powerOn"};
    static const DriveEventAction ACTION_VALUES[] = {
        DriveEventAction::OpenDoor,   DriveEventAction::ForceOpenDoor, DriveEventAction::CloseDoor,
        DriveEventAction::InsertDisc, DriveEventAction::RemoveDisc,    DriveEventAction::PowerOff,
        DriveEventAction::PowerOn,
    };
    Fields o(j, path, {"at", "action", "disc"});
    DriveEvent e;
    e.at = readSeconds(o.require("at"), o.path("at"));
    // choice answers nullopt for an absent field, and the next line dereferences its result, so
    // the field has to be known to exist first.
    o.require("action");
    e.action = ACTION_VALUES[*o.choice("action", ACTIONS)];
    if (e.action == DriveEventAction::InsertDisc) {
        // Asked for by hand rather than with require, so that the message can say why this action
        // needs a disc.
        if (!o.get("disc")) fail(path, "missing field \"disc\": insertDisc needs the disc");
        e.disc = readDisc(*o.get("disc"), o.path("disc"));
    } else if (o.get("disc")) {
        fail(o.path("disc"), "only insertDisc takes a disc");
    }
    return e;
}

int readLetter(const json& j, const std::string& path)
{
    // "E", "e", "E:" and "e:" all give 4, counting from A as 0. A value that is not a string
    // becomes an empty text and is refused by the length test.
    std::string s = j.is_string() ? j.get<std::string>() : "";
    if (s.size() == 2 && s[1] == ':') s.pop_back();
    if (s.size() != 1 || !std::isalpha(uint8_t(s[0])))
        fail(path, "expected a drive letter such as \"E\", got " + describe(j));
    return std::toupper(uint8_t(s[0])) - 'A';
}

void readDriveBytes(const json& j, const std::string& path, VirtualDriveConfig& c)
{
    // A count set earlier, such as a default, must not outlive a text from the description; it is
    // set again only when the description gives one.
    c.driveByteCount.reset();
    if (j.is_string()) {
        c.driveBytes = readByteText(j, path);
    } else {
        Fields o(j, path, {"text", "count"});
        c.driveBytes = readByteText(o.require("text"), o.path("text"));
        if (o.get("count")) c.driveByteCount = size_t(readInteger(*o.get("count"), o.path("count"), 0, 128));
    }
    // A count is itself held to 128, so a longer text is refused only when no count limits what
    // the drive returns.
    if (c.driveBytes.size() > 128 && !c.driveByteCount) fail(path, "a drive returns at most 128 bytes");
}

StartPlay readStartPlay(const json& j, const std::string& path, const VirtualDisc& disc)
{
    StartPlay play;
    // Follows the value that holds the start, so that an error points to "from" in an object but
    // to the value itself when just a time is given.
    std::string fromPath = path;
    if (j.is_object()) {
        Fields o(j, path, {"from", "to", "paused"});
        fromPath = o.path("from");
        play.from = readTime(o.require("from"), fromPath);
        if (const json* t = o.get("to")) play.to = readTime(*t, o.path("to"));
        o.read("paused", play.paused);
    } else {
        play.from = readTime(j, path);
    }
    // The start may be the disc's first frame but not the lead-out. The end may be the lead-out
    // itself, and must lie after the start so that the play is not empty.
    if (play.from < disc.firstFrame() || play.from >= disc.leadOut)
        fail(fromPath, "the play must start on the disc, before its lead-out");
    if (play.to && (*play.to <= play.from || *play.to > disc.leadOut))
        fail(child(path, "to"), "the play must end after its start and at the lead-out at the latest");
    return play;
}

DriveDescription readDrive(const json& j, const std::string& path)
{
    Fields o(j, path,
             {"letter", "driveBytes", "capabilities", "door", "locked", "mediaChanged", "spinUp", "disc", "playing",
              "faults", "events"});
    DriveDescription d;
    // A reference into d, so what is set through it is returned with the description.
    VirtualDriveConfig& c = d.drive;
    if (const json* f = o.get("letter")) d.letter = readLetter(*f, o.path("letter"));
    if (const json* f = o.get("driveBytes")) readDriveBytes(*f, o.path("driveBytes"), c);
    if (const json* f = o.get("capabilities")) c.capabilities = readCapabilities(*f, o.path("capabilities"));
    static const char* const DOOR[] = {"closed", "open"};
    if (auto door = o.choice("door", DOOR)) c.doorOpen = *door == 1;
    o.read("locked", c.locked);
    o.read("mediaChanged", c.mediaChanged);
    o.readSeconds("spinUp", c.spinUpSeconds);
    // A disc given as null means an empty drive, the same as leaving the field out.
    if (const json* f = o.get("disc"); f && !f->is_null()) c.disc = readDisc(*f, o.path("disc"));
    // Has to come after the door and the disc are read, because the range is checked against that
    // disc. The order of the fields in the JSON does not matter, as they are looked up by name.
    if (const json* f = o.get("playing")) {
        if (!c.disc) fail(o.path("playing"), "a drive without a disc cannot be playing");
        if (c.doorOpen) fail(o.path("playing"), "a drive with its door open cannot be playing");
        c.playing = readStartPlay(*f, o.path("playing"), *c.disc);
    }
    if (const json* f = o.get("faults")) c.faults = readFaults(*f, o.path("faults"));
    if (const json* f = o.get("events")) {
        requireArray(*f, o.path("events"), "events");
        for (size_t i = 0; i < f->size(); ++i) c.events.push_back(readEvent((*f)[i], child(o.path("events"), i)));
    }
    return d;
}

SimulationDescription readDescription(const json& j)
{
    // The empty path is the JSON pointer of the whole document; child paths grow from it as
    // "/drives/0/letter".
    Fields top(j, "", {"redirector", "drives"});
    SimulationDescription d;
    if (const json* r = top.get("redirector")) {
        Fields o(*r, top.path("redirector"), {"present", "major", "minor"});
        o.read("present", d.redirectorPresent);
        o.read("major", d.versionMajor);
        o.read("minor", d.versionMinor);
    }
    if (const json* drives = top.get("drives")) {
        requireArray(*drives, "/drives", "drives");
        int letter = 2;
        for (size_t i = 0; i < drives->size(); ++i) {
            const std::string p = child("/drives", i);
            DriveDescription drive = readDrive((*drives)[i], p);
            // E followed by a drive without a letter gives 4 and 5. A third drive at D would be 3,
            // not above 5, and is refused; so is a repeated letter.
            int next = drive.letter.value_or(letter + 1);
            if (next <= letter)
                fail(drive.letter ? child(p, "letter") : p,
                     std::string("drives must be listed in letter order: ") + char('A' + next) + ": comes after " +
                         char('A' + letter) + ":");
            // A drive without a letter after Z: would be number 26. One with a letter cannot get
            // here, as readLetter stops at 25.
            if (next > 25) fail(p, "no drive letter is left after Z:");
            letter = next;
            d.drives.push_back(std::move(drive));
        }
    }
    return d;
}

} // namespace

std::optional<SimulationDescription> parseSimulationDescription(const std::string& text,
                                                                const std::string& sourceName,
                                                                std::string& error)
{
    // Turns a byte offset in the text into the "name:line:column: " that opens the messages below.
    auto at = [&](size_t offset) {
        auto [line, col] = lineAndColumn(text, offset);
        return sourceName + ":" + std::to_string(line) + ":" + std::to_string(col) + ": ";
    };
    TextFault fault;
    std::optional<json> root = parseSimulationJson(text, fault);
    if (!root) {
        error = at(fault.offset) + "not valid JSON: " + fault.message;
        return std::nullopt;
    }
    // Here the text is valid JSON but may not be a valid description. The values keep no position,
    // so a LoadError's pointer is looked up in the text again to find its line.
    try {
        return readDescription(*root);
    } catch (const LoadError& e) {
        // A missing field is reported at the object that lacks it.
        error = at(locateJsonValue(text, e.path)) + (e.path.empty() ? "top level" : e.path) + ": " + e.message;
    } catch (const json::exception& e) {
        // An error from the JSON library itself brings no pointer along, so it is reported at the
        // start of the text.
        error = at(0) + e.what();
    }
    return std::nullopt;
}

// Returns null with error set by the step that failed, reading or parsing. The path doubles as the
// source name in messages.
std::unique_ptr<Simulation> loadSimulationFile(const std::string& path, const Clock& clock, std::string& error)
{
    std::string text;
    if (!readSimulationText(path, text, error)) return nullptr;
    std::optional<SimulationDescription> d = parseSimulationDescription(text, path, error);
    if (!d) return nullptr;
    return std::make_unique<Simulation>(std::move(*d), clock);
}

} // namespace talv
