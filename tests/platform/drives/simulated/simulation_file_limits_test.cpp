// Simulation files that are not what a person writes: bytes that are no
// text, numbers beyond any range, nesting a hundred thousand deep, endless
// devices. Each must end in an error message, never in a crash, a hang or
// an exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/drives/simulated/simulation_file.h"
#include "platform/drives/simulated/simulation.h"

using namespace talv;

namespace {

namespace fs = std::filesystem;

const fs::path REGRESSIONS = fs::path(TALV_SOURCE_DIR) / "fuzz/regressions/simulation";

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The inputs that once crashed, hung or threw, kept for the fuzzer as well:
// each file is a test case of its own. Each listed here must give a message
// that starts as written; any other file there must give some error.
const std::map<std::string, std::string> EXPECTED = {
    {"nul-ends-a-comment.json", "test.json:1:3: not valid JSON: a NUL byte"},
    {"nul-hides-a-comment.json", "test.json:1:3: not valid JSON: a NUL byte"},
    {"nul-ends-the-text.json", "test.json:1:3: not valid JSON: a NUL byte"},
    {"number-overflow.json", "test.json:1:1: not valid JSON: number overflow parsing '1e400'"},
    {"spin-up-overflow.json", "test.json:1:24: not valid JSON: number overflow parsing '1e999'"},
    {"spin-up-beyond-a-year.json", "test.json:1:24: /drives/0/spinUp: expected seconds (a number from 0 to"},
    {"count-beyond-int64.json",
     "test.json:1:67: /drives/0/faults/requests/0/times: 18446744073709551615 is out of range 1 to 1000000000"},
    {"nested-arrays.json", "test.json:1:33: not valid JSON: values nested deeper than 32 levels"},
    {"nested-objects.json", "test.json:1:161: not valid JSON: values nested deeper than 32 levels"},
};

std::vector<std::string> regressionInputs()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(REGRESSIONS)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SimulationRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(SimulationRegression, IsRefusedWithAMessage)
{
    std::string error;
    EXPECT_FALSE(parseSimulationDescription(contents(REGRESSIONS / GetParam()), "test.json", error));
    auto expected = EXPECTED.find(GetParam());
    std::string start = expected == EXPECTED.end() ? "test.json:" : expected->second;
    EXPECT_EQ(error.rfind(start, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(Inputs, SimulationRegression, ::testing::ValuesIn(regressionInputs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param.substr(0, info.param.rfind('.')))
                                 name += std::isalnum(uint8_t(c)) ? c : '_';
                             return name;
                         });

TEST(SimulationFileLimits, EveryListedRegressionInputIsThere)
{
    std::vector<std::string> present = regressionInputs();
    for (const auto& [name, message] : EXPECTED)
        EXPECT_NE(std::find(present.begin(), present.end(), name), present.end()) << name << " is missing";
}

TEST(SimulationFileLimits, NestingUpToTheLimitIsParsedAndOneLevelMoreIsNot)
{
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    TextFault fault;
    EXPECT_TRUE(parseSimulationJson(nested(SIMULATION_FILE_MAX_DEPTH), fault)) << fault.message;
    ASSERT_FALSE(parseSimulationJson(nested(SIMULATION_FILE_MAX_DEPTH + 1), fault));
    EXPECT_EQ(fault.offset, size_t(SIMULATION_FILE_MAX_DEPTH));
    // Brackets in strings and comments do not count.
    std::string quoted = "{\"a\": \"" + std::string(100, '[') + "\" /* " + std::string(100, '{') + " */}";
    EXPECT_TRUE(parseSimulationJson(quoted, fault)) << fault.message;
}

TEST(SimulationFileLimits, FilesThatAreNoSimulationAreNamedWithTheReason)
{
    fs::path big = fs::temp_directory_path() / ("talv-big-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(big, std::ios::binary);
        out << "{}" << std::string(SIMULATION_FILE_MAX_BYTES - 2, ' ');
    }
    VirtualClock clock;
    std::string error;
    EXPECT_TRUE(loadSimulationFile(big.string(), clock, error)) << "a file at the limit loads: " << error;
    {
        std::ofstream out(big, std::ios::binary | std::ios::app);
        out << ' ';
    }
    const std::pair<std::string, std::string> cases[] = {
        {big.string(), big.string() + ": the simulation file is larger than 1 MiB"},
        // Endless devices are not read at all.
        {"/dev/zero", "/dev/zero: cannot open the simulation file: Is a character device, not a regular file"},
        {"/dev/urandom", "/dev/urandom: cannot open the simulation file: Is a character device, not a regular file"},
        {TALV_SOURCE_DIR "/docs", TALV_SOURCE_DIR "/docs: cannot open the simulation file: Is a directory"},
    };
    for (const auto& [path, message] : cases) {
        error.clear();
        EXPECT_FALSE(loadSimulationFile(path, clock, error)) << path;
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    fs::remove(big);
}

TEST(SimulationFileLimits, ErrorsPointAtTheValueAsTheParserReadIt)
{
    struct Case {
        const char* text;
        const char* pointer;
        size_t offset;
    };
    const Case cases[] = {
        // Escaped keys are the keys they spell.
        {R"({"dr\u0069ves": [{"d\u006Fo\u0072": 1}]})", "/drives/0/door", 36},
        {R"({"a\/b": [1, {"x~y": 7}]})", "/a~1b/1/x~0y", 21},
        {R"({"\ud83c\udfb5": 2, "k": 3})", "/k", 25},
        // A missing field: the object that lacks it.
        {R"({"drives": [ {"disc": {}} ]})", "/drives/0/disc/tracks", 22},
        // Comments and empty containers on the way.
        {"{\"a\": [/* ] */ [], {}, // }\n 5]}", "/a/2", 29},
        {"[[], [[]], 3]", "/2", 11},
    };
    for (const Case& c : cases) EXPECT_EQ(locateJsonValue(c.text, c.pointer), c.offset) << c.text;
}

// Not JSON at all, from a text the parser would refuse: the locator still
// ends, on its own, somewhere in the text.
TEST(SimulationFileLimits, TheLocatorEndsOnAnyText)
{
    const std::string texts[] = {"[t }", "{\"a\" \"b\" : ] , }", "}}}]]]", "{\"a\":", "\"", "/*", "[,,,,]"};
    for (const std::string& t : texts) EXPECT_LE(locateJsonValue(t, "/a/0/b/1"), t.size()) << t;
}

}  // namespace
