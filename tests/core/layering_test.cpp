// The player's folders form layers, and no file includes a header of a
// layer above its own: app (the program around the player), then core,
// then playback, modes and drives, then disc and screen, then device,
// input (the keyboard routines) and state (the program-wide state as
// data), then the platform. The disc model draws nothing and reads no keys:
// it uses neither the screen nor input, though their layers would allow it.
// The state is plain data: it uses neither the device nor input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::map<std::string, int> LAYER_OF_FOLDER = {
    {"platform", 0}, {"device", 1}, {"input", 1},  {"state", 1}, {"disc", 2}, {"screen", 2},
    {"playback", 3}, {"modes", 3},  {"drives", 3}, {"core", 4}, {"app", 5},
};

// Folders a folder may not use although their layers are not above its own.
const std::multimap<std::string, std::string> KEPT_APART = {
    {"disc", "screen"}, {"disc", "input"}, {"state", "device"}, {"state", "input"}};

bool keptApart(const std::string& folder, const std::string& target)
{
    auto [first, last] = KEPT_APART.equal_range(folder);
    for (auto it = first; it != last; ++it)
        if (it->second == target) return true;
    return false;
}

// The folder a quoted include names, when it is one of the player's.
std::optional<std::string> includedFolder(const std::string& line)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([a-z_]+)/)");
    std::smatch m;
    if (!std::regex_search(line, m, include)) return std::nullopt;
    if (!LAYER_OF_FOLDER.count(m[1])) return std::nullopt;
    return m[1].str();
}

// "file: includes folder/" for every include of a higher layer, or of a
// folder kept apart, in the text.
std::vector<std::string> upwardIncludes(const std::string& folder, const std::string& file, std::istream& text)
{
    std::vector<std::string> found;
    std::string line;
    while (std::getline(text, line)) {
        std::optional<std::string> target = includedFolder(line);
        if (target && (LAYER_OF_FOLDER.at(*target) > LAYER_OF_FOLDER.at(folder) || keptApart(folder, *target)))
            found.push_back(file + ": " + line + " (" + folder + " may not use " + *target + ")");
    }
    return found;
}

TEST(Layering, TheRuleCatchesAnUpwardInclude)
{
    struct Case {
        const char* folder;
        const char* text;
        size_t upward;
    } cases[] = {
        {"disc", "#include \"playback/play_control.h\"\n", 1},
        {"device", "#include \"screen/display.h\"\n#include \"core/player.h\"\n", 2},
        {"screen", "#include \"disc/play_position.h\"\n#include \"device/mscdex.h\"\n", 0},  // same layer, below
        {"modes", "#include \"playback/play_control.h\"\n#include <string>\n", 0},
        {"platform", "#  include \"device/mscdex.h\"\n", 1},
        {"input", "#include \"screen/display.h\"\n#include \"device/mscdex.h\"\n", 1},
        {"disc", "#include \"input/keys.h\"\n#include \"screen/display.h\"\n", 2},
        {"screen", "#include \"input/keys.h\"\n#include \"disc/table_of_contents.h\"\n", 0},
        {"core", "#include \"app/command_line.h\"\n", 1},
        {"app", "#include \"core/player.h\"\n#include \"platform/platform.h\"\n", 0},
        {"state", "#include \"device/mscdex.h\"\n#include \"input/keys.h\"\n#include \"disc/play_position.h\"\n", 3},
        {"state", "#include \"platform/dos/cd_time.h\"\n#include \"state/repeat_state.h\"\n", 0},
        {"device", "#include \"state/player_state.h\"\n", 0},
    };
    for (const Case& c : cases) {
        std::istringstream text(c.text);
        EXPECT_EQ(upwardIncludes(c.folder, "f", text).size(), c.upward) << c.folder << ": " << c.text;
    }
}

TEST(Layering, NoPlayerSourceIncludesAHigherLayer)
{
    namespace fs = std::filesystem;
    const fs::path src = fs::path(TALV_SOURCE_DIR) / "src";
    std::vector<std::string> upward;
    size_t files = 0;
    for (const auto& [folder, layer] : LAYER_OF_FOLDER) {
        (void)layer;
        if (!fs::exists(src / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream text(entry.path());
            ++files;
            for (const std::string& hit : upwardIncludes(folder, fs::relative(entry.path(), src).string(), text))
                upward.push_back(hit);
        }
    }
    EXPECT_GT(files, 50u);
    for (const std::string& hit : upward) ADD_FAILURE() << hit;
}

} // namespace
