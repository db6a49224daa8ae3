// Scripted sessions whose request trace and final screens were recorded from
// a known-good build: any change to what the player sends or draws for these
// keys shows up here as a difference. Set TALV_RECORD_SESSIONS=1 to write the
// recordings anew after an intended change, and review the diff.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rig/rig.h"

namespace {

struct Step {
    double at;         // virtual seconds after the start
    KeyCommand key;    // one key, or empty with a function key number
    int functionKey = 0;
};

std::string hex(const uint8_t* bytes, size_t count)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// The trace in a form of the session's own: every byte sent and returned.
std::string traceText(const std::vector<TraceRecord>& trace)
{
    std::ostringstream out;
    for (const TraceRecord& r : trace) {
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", r.timeOfDay);
        out << time << ' ' << char('A' + r.driveLetter) << ' ' << hex(r.headerSent.data(), 28) << ' '
            << hex(r.headerReturned.data(), 28) << ' ' << hex(r.blockSent.data(), r.blockSent.size()) << ' '
            << hex(r.blockReturned.data(), r.blockReturned.size()) << '\n';
    }
    return out.str();
}

std::string screensText(const Rig& rig)
{
    std::ostringstream out;
    for (int page = 0; page < 2; ++page) {
        out << "page " << page << '\n';
        for (int row = 1; row <= 25; ++row) {
            std::string attributes;
            for (int c = 1; c <= 80; ++c) {
                uint8_t a = rig.attribute(row, c, page);
                attributes += hex(&a, 1);
            }
            out << rig.text(row, 1, 80, page) << '|' << attributes << '\n';
        }
    }
    return out.str();
}

std::string visibleScreenText(const Rig& rig)
{
    std::string out;
    for (int row = 1; row <= 25; ++row) {
        std::string attributes;
        for (int c = 1; c <= 80; ++c) {
            uint8_t a = rig.attribute(row, c);
            attributes += hex(&a, 1);
        }
        out += rig.text(row) + '|' + attributes + '\n';
    }
    return out;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reports the first line at which two texts differ; true when they do not.
bool sameText(const std::string& name, const std::string& recorded, const std::string& produced)
{
    if (produced == recorded) return true;
    // Point at the first line that differs rather than dumping both.
    std::istringstream a(recorded), b(produced);
    std::string la, lb;
    int line = 0;
    while (true) {
        ++line;
        bool ga = bool(std::getline(a, la)), gb = bool(std::getline(b, lb));
        if (!ga && !gb) break;
        if (la != lb || ga != gb) {
            ADD_FAILURE() << name << ": first difference at line " << line << "\nrecorded: " << la
                          << "\nproduced: " << lb;
            return false;
        }
    }
    return true;
}

// The part of a session that does not depend on how often the player looks
// at the drive: every request but the position and status reads it polls
// with, without their times, and the screens at the end. A loop that sleeps
// until something is due makes fewer passes, and none of this may change.
// (The screens every 15 s are left out: a snapshot taken the instant a key
// arrives shows the key handled or not by how the wait ends, and the tray
// line's blink drifts with how long a second's wait lasts; both stay in the
// full recording.) What an
// IOCTL input request sends past its code (and the track number of a track
// query) is what the last request left in the block, as is all a refused
// one returns: those bytes follow the polls, and are left out.
std::string steadyForm(const std::string& session)
{
    std::istringstream in(session);
    std::ostringstream out;
    std::string line;
    enum { Trace, Snapshot, End } part = Trace;
    while (std::getline(in, line)) {
        if (line.starts_with("#")) {
            part = line == "# trace" ? Trace : line.starts_with("# at ") ? Snapshot : End;
            if (part != Snapshot) out << line << '\n';
            continue;
        }
        if (part == Snapshot) continue;
        if (part == End) {
            out << line << '\n';
            continue;
        }
        // time letter header-sent header-returned block-sent block-returned
        std::istringstream fields(line);
        std::string time, letter, headerSent, headerReturned, blockSent, blockReturned;
        fields >> time >> letter >> headerSent >> headerReturned >> blockSent >> blockReturned;
        const bool ioctlInput = headerSent.substr(4, 2) == "03";
        const std::string code = blockSent.substr(0, 2);
        if (ioctlInput && (code == "06" || code == "0c")) continue;
        if (ioctlInput) {
            const bool refused = (std::stoi(headerReturned.substr(8, 2), nullptr, 16) & 0x80) != 0;
            blockSent = blockSent.substr(0, code == "0b" ? 4 : 2);
            if (refused) blockReturned = blockReturned.substr(0, blockSent.size());
        }
        out << letter << ' ' << headerSent << ' ' << headerReturned << ' ' << blockSent << ' ' << blockReturned << '\n';
    }
    return out.str();
}

// Runs the script for ten virtual minutes (or to the program's end) and
// compares what it produced with the recording of that name, and its steady
// form with the one recorded from the loop that polled every 20 ms.
void checkSession(const std::string& name, const std::string& simulationFile, const std::vector<Step>& script)
{
    Rig rig;
    std::string error;
    VirtualClock clock;
    auto loaded = loadSimulationFile(std::string(TALV_SOURCE_DIR) + "/docs/examples/" + simulationFile, clock, error);
    ASSERT_TRUE(loaded) << error;
    rig.load(loaded->description());
    const double start = rig.now();
    for (const Step& s : script) {
        if (s.functionKey)
            rig.functionKey(start + s.at, s.functionKey);
        else
            rig.key(start + s.at, s.key);
    }
    // The visible screen every 15 seconds, both pages at the end.
    std::string snapshots;
    for (int t = 15; t <= 600 && !rig.ended(); t += 15) {
        rig.runUntil(start + t);
        snapshots += "# at " + std::to_string(t) + "\n" + visibleScreenText(rig);
    }
    // Every loop of the player says what it waits for: none spins.
    EXPECT_EQ(rig.platform.polledSleeps, 0u) << name;
    const std::string produced = "# trace\n" + traceText(rig.trace) + snapshots + "# screens\n" + screensText(rig) +
                                 "# ended " + (rig.ended() ? std::to_string(rig.exitStatus()) : "no") + '\n';
    const std::string folder = std::string(TALV_SOURCE_DIR) + "/tests/sessions/recorded/";
    const std::string path = folder + name + ".txt";
    const std::string steadyPath = folder + "steady/" + name + ".txt";
    if (std::getenv("TALV_RECORD_SESSIONS")) {
        std::ofstream(path, std::ios::binary) << produced;
        return;
    }
    const std::string recorded = readFile(path);
    if (std::getenv("TALV_RECORD_STEADY_SESSIONS")) std::ofstream(steadyPath, std::ios::binary) << steadyForm(recorded);
    ASSERT_FALSE(recorded.empty()) << "no recording at " << path;
    const std::string steady = readFile(steadyPath);
    ASSERT_FALSE(steady.empty()) << "no recording at " << steadyPath;
    sameText(name, recorded, produced);
    sameText(name + " (steady form)", steady, steadyForm(produced));
}

std::vector<Step> keys(std::initializer_list<std::pair<double, KeyCommand>> list)
{
    std::vector<Step> steps;
    for (const auto& [at, k] : list) steps.push_back({at, k});
    return steps;
}

// Every built key on the demo disc: time modes, scale, skips, pause, stop,
// channels, addressing, colours, information lines, help, play options,
// eject and load, reset, re-read, unlock, drive prompt, and Esc at the end.
TEST(ScriptedSession, DemoDiscThroughEveryBuiltKey)
{
    std::vector<Step> script = keys({
        {20, "G"}, {24, "G"}, {28, "G"}, {32, "G"}, {36, "Y"}, {40, "Y"},
        {44, "]"}, {48, "]"}, {52, "["}, {56, "}"}, {60, "{"},
        {64, "'"}, {68, ";"}, {72, ">"}, {76, "<"}, {80, "."}, {84, ","},
        {90, " "}, {100, " "}, {110, "_"}, {120, "_"},
        {130, "L"}, {134, "L"}, {138, "L"}, {142, "L"}, {146, "K"}, {150, "K"},
        {160, "*"}, {166, "p"}, {172, "*"}, {178, "P"},
        {184, "Z"}, {192, "X"}, {200, "V"},
        {210, "I"}, {216, "@"}, {222, "`"}, {228, "~"}, {234, "$"}, {238, "$"},
        {244, "H"}, {250, "x"}, {256, "?"},
        {290, "O"}, {292, "n"},
        {300, "E"}, {320, "A"},
        {350, "!"}, {370, "#"}, {390, "U"},
        {400, "D"}, {402, "0"}, {410, "D"}, {412, "s"},
        {420, "0"}, {424, "3"}, {428, std::string("\0O", 2)}, {432, std::string("\0H", 2)}, {436, "|"},
        {440, "t"}, {444, "r"}, {448, "m"}, {452, "/"}, {456, "="}, {460, "b"}, {464, "f"}, {468, "c"}, {472, "w"},
        // The first Esc ends the walk W started; the second ends the program.
        {480, "\x1b"}, {490, "\x1b"},
    });
    for (int f : {3, 9, 4, 8, 5, 7, 6, 10, 2, 2}) script.push_back({376.0 + f * 1.3, "", f});
    checkSession("demo", "demo.json", script);
}

// A drive that fails, refuses and needs the user's hands: failing disc-info
// reads, refused tables while playing, ADR 2 reports, an eject that fails, a
// tray that cannot close and a disc swapped by hand.
TEST(ScriptedSession, TroublesomeDriveThroughItsFaults)
{
    std::vector<Step> script = keys({
        {20, "G"}, {25, "]"}, {30, " "}, {35, " "}, {40, "'"}, {45, "~"},
        {80, "P"}, {100, "E"}, {110, "A"}, {130, "A"}, {150, "E"}, {170, "x"}, {200, "A"},
        {230, "#"}, {260, "!"}, {290, "_"}, {300, "_"}, {320, "L"}, {330, "D"}, {332, "0"},
        {400, "O"}, {402, "y"}, {420, "P"}, {560, "Q"},
    });
    checkSession("troublesome", "troublesome-drive.json", script);
}

// Two drives: the continuation options, the drive prompt and a switch.
TEST(ScriptedSession, TwoDrivesSwitchedAndContinued)
{
    std::vector<Step> script = keys({
        {20, "O"}, {22, "y"}, {30, "D"}, {32, "1"}, {60, "D"}, {62, "0"}, {90, "{"}, {100, "D"}, {102, "7"},
        {104, "s"}, {140, "O"}, {142, "n"}, {144, "y"}, {300, "\x1b"},
    });
    checkSession("two-drives", "two-drives.json", script);
}

} // namespace
