// Every trace line the documentation quotes is one the demo sends: the
// demo is run through the session docs/trace.md tells, on the virtual clock
// from noon, and each quoted line (a "…" stands for bytes left out) must be
// a line of that run's trace, the lines of one example in the order the run
// sent them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/request_trace.h"
#include "rig/rig.h"

using namespace talv;

namespace {

const std::string ELLIPSIS = "\xE2\x80\xA6";  // "…" in UTF-8

struct QuotedLine {
    std::string file;
    int line;
    int block;  // lines of one fenced block share a number
    std::string text;
};

// The lines of fenced code blocks that look like trace lines.
std::vector<QuotedLine> quotedTraceLines()
{
    static const std::regex TRACE_LINE(R"(^\d\d:\d\d:\d\d\.\d{3} [A-Z?]: cmd=\d+ .*)");
    std::vector<QuotedLine> quoted;
    std::vector<std::filesystem::path> pages{std::filesystem::path(TALV_SOURCE_DIR) / "README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TALV_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    int block = 0;
    for (const auto& page : pages) {
        std::ifstream in(page);
        std::string text;
        bool fenced = false;
        for (int n = 1; std::getline(in, text); ++n) {
            if (text.starts_with("```")) {
                fenced = !fenced;
                ++block;
            } else if (fenced && std::regex_match(text, TRACE_LINE)) {
                quoted.push_back({page.filename().string(), n, block, text});
            }
        }
    }
    return quoted;
}

std::string trim(const std::string& s)
{
    size_t from = s.find_first_not_of(' '), to = s.find_last_not_of(' ');
    return from == std::string::npos ? "" : s.substr(from, to - from + 1);
}

// A quoted line stands for a traced one when its pieces between the "…"
// appear in it in order, the first at its start and the last at its end.
bool stands_for(const std::string& quoted, const std::string& line)
{
    std::vector<std::string> pieces;
    for (size_t at = 0;;) {
        size_t next = quoted.find(ELLIPSIS, at);
        pieces.push_back(trim(quoted.substr(at, next == std::string::npos ? std::string::npos : next - at)));
        if (next == std::string::npos) break;
        at = next + ELLIPSIS.size();
    }
    size_t at = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.empty()) continue;
        size_t found = line.find(piece, at);
        if (found == std::string::npos) return false;
        if (i == 0 && found != 0) return false;
        if (i + 1 == pieces.size() && found + piece.size() != line.size()) return false;
        at = found + piece.size();
    }
    return true;
}

// The session of docs/trace.md: the demo starts and plays; a minute into
// the disc space pauses, U unlocks the door and E ejects.
std::vector<std::string> demoSessionTrace()
{
    Rig rig;  // its clock starts at 0, the time of day at noon
    rig.load(demoSimulation());
    rig.type(65.5, " ");
    rig.type(66.5, "U");
    rig.type(67.5, "E");
    rig.runUntil(70);
    std::vector<std::string> lines;
    for (const TraceRecord& record : rig.trace) lines.push_back(formatTraceLine(record));
    return lines;
}

} // namespace

TEST(DocumentedTrace, EveryQuotedLineIsSentByTheDemo)
{
    std::vector<QuotedLine> quoted = quotedTraceLines();
    ASSERT_GE(quoted.size(), 5u) << "the trace examples of docs/trace.md were not found";
    std::vector<std::string> trace = demoSessionTrace();
    std::ostringstream run;
    for (const std::string& line : trace) run << "    " << line << "\n";

    // Within a block the lines follow each other; a new block searches from
    // the start of the run again.
    int block = -1;
    size_t from = 0;
    for (const QuotedLine& q : quoted) {
        if (q.block != block) from = 0;
        block = q.block;
        size_t i = from;
        while (i < trace.size() && !stands_for(q.text, trace[i])) ++i;
        EXPECT_LT(i, trace.size()) << q.file << ":" << q.line << " quotes a line the demo does not send"
                                   << (from > 0 ? " after the line before it" : "") << ":\n    " << q.text
                                   << "\nThe demo's trace:\n" << run.str();
        if (i < trace.size()) from = i + 1;
    }
}

TEST(DocumentedTrace, EllipsisStandsForLeftOutBytesOnly)
{
    const std::string line = "12:00:00.000 D: cmd=3 status=0100 header>0D00 header<0D01 block>0600 block<0696";
    EXPECT_TRUE(stands_for(line, line));
    EXPECT_TRUE(stands_for("12:00:00.000 D: cmd=3 " + ELLIPSIS + " block>0600 block<0696", line));
    EXPECT_TRUE(stands_for("12:00:00.000 D: cmd=3 status=0100 " + ELLIPSIS + "  block>0600 " + ELLIPSIS, line));
    EXPECT_FALSE(stands_for("12:00:00.000 D: cmd=3 " + ELLIPSIS + " block>0601 block<0696", line));
    EXPECT_FALSE(stands_for("D: cmd=3 " + ELLIPSIS, line));                       // not from the start
    EXPECT_FALSE(stands_for("12:00:00.000 D: cmd=3 " + ELLIPSIS + " block>0600", line));  // not to the end
    EXPECT_FALSE(stands_for(ELLIPSIS + " block<0696 " + ELLIPSIS + " block>0600", line));  // out of order
}
