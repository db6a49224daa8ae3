// The platform's folders are stacked too, and no file includes a header of
// a part above its own. From the bottom: the base (clock, random source,
// bounded file reads), then the DOS substitutes and the sound outputs (kept
// apart), the image reader, the image drive with what the drive kinds
// share, the simulated drive beside it, the CD drive over the image
// drive's shared parts, and the terminal. Platform (platform.h) is the seam
// the player holds: it names the Machine and the text screen (both DOS
// substitutes), and the terminal implements it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string PLATFORM_SEAM = "Platform";

// The parts each part includes directly; what those may include is below it
// too.
const std::map<std::string, std::set<std::string>> USES = {
    {"base", {}},
    {"dos", {"base"}},
    {"audio", {"base"}},
    {"drives/image", {"dos"}},
    {"drives", {"drives/image", "audio"}},
    {"drives/simulated", {"drives/image", "audio"}},
    {"drives/cdio", {"drives"}},
    {"terminal", {"dos", "audio", PLATFORM_SEAM}},
    {"mpris", {"base"}},
    {PLATFORM_SEAM, {"dos"}},
};

std::set<std::string> below(const std::string& part)
{
    std::set<std::string> found;
    std::vector<std::string> todo{part};
    while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        for (const std::string& used : USES.at(next))
            if (found.insert(used).second) todo.push_back(used);
    }
    return found;
}

// The part a path under src/platform/ belongs to: its folder, "base" for the
// files of platform/ itself, the seam for platform.h.
std::string partOf(const std::string& path)
{
    if (path == "platform.h") return PLATFORM_SEAM;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "base" : folder;
}

// The path under src/platform/ that a quoted include names, when it is a
// platform header.
std::optional<std::string> includedPlatformPath(const std::string& line)
{
    static const std::regex include(R"(^\s*#\s*include\s*"platform/([^"]+)\")");
    std::smatch m;
    if (!std::regex_search(line, m, include)) return std::nullopt;
    return m[1].str();
}

// What is wrong with the includes in the text of a platform file: every
// include of a part that is not below the file's own, and a part that has
// no place in the order.
std::vector<std::string> upwardIncludes(const std::string& path, std::istream& text)
{
    const std::string part = partOf(path);
    if (!USES.count(part)) return {"platform/" + part + " has no place in the platform's order"};
    const std::set<std::string> allowed = below(part);
    std::vector<std::string> found;
    std::string line;
    while (std::getline(text, line)) {
        std::optional<std::string> included = includedPlatformPath(line);
        if (!included) continue;
        const std::string target = partOf(*included);
        if (target != part && !allowed.count(target))
            found.push_back("platform/" + path + ": " + line + " (" + part + " may not use " + target + ")");
    }
    return found;
}

TEST(PlatformOrder, TheRuleCatchesAnUpwardInclude)
{
    struct Case {
        const char* path;
        const char* text;
        size_t wrong;
    } cases[] = {
        {"clock.h", "#include \"platform/dos/machine.h\"\n", 1},
        {"bounded_file.cpp", "#include \"platform/bounded_file.h\"\n#include \"platform/clock.h\"\n", 0},
        {"dos/machine.h", "#include \"platform/clock.h\"\n#include \"platform/dos/redirector.h\"\n", 0},
        {"dos/machine.h", "#include \"platform/audio/audio_sink.h\"\n", 1},  // kept apart
        {"audio/alsa_sink.cpp", "#include \"platform/dos/cd_time.h\"\n", 1},
        {"audio/audio_transport.h", "# include \"platform/drives/image_drive.h\"\n", 1},
        {"drives/image/cue_sheet.cpp", "#include \"platform/dos/cd_time.h\"\n#include \"platform/clock.h\"\n", 0},
        {"drives/image/cue_sheet.cpp", "#include \"platform/drives/image_drive.h\"\n", 1},
        {"drives/image_drive.h", "#include \"platform/drives/image/disc_image.h\"\n#include \"platform/audio/audio_sink.h\"\n", 0},
        {"drives/image_drive.h", "#include \"platform/drives/simulated/virtual_drive.h\"\n", 1},
        {"drives/simulated/simulation.cpp", "#include \"platform/drives/image/sheet_text.h\"\n", 0},
        {"drives/simulated/virtual_drive.h", "#include \"platform/drives/play_fault_report.h\"\n", 1},
        {"drives/cdio/cd_drive.h", "#include \"platform/drives/transport_channels.h\"\n#include \"platform/dos/cd_time.h\"\n", 0},
        {"drives/cdio/cd_drive.h", "#include \"platform/drives/simulated/virtual_drive.h\"\n", 1},
        {"drives/cdio/cd_drive.cpp", "#include \"platform/terminal/terminal_keys.h\"\n#include \"platform/platform.h\"\n", 2},
        {"terminal/terminal_platform.h", "#include \"platform/platform.h\"\n#include \"platform/audio/audio_transport.h\"\n", 0},
        {"terminal/terminal_renderer.cpp", "#include \"platform/drives/cdio/cd_drive.h\"\n", 1},
        {"platform.h", "#include \"platform/dos/machine.h\"\n#include \"platform/dos/text_screen.h\"\n", 0},
        {"platform.h", "#include \"platform/drives/simulated/simulation.h\"\n", 1},
        {"platform.h", "#include \"platform/terminal/terminal_platform.h\"\n", 1},  // implements it
        {"mpris/mpris_service.cpp", "#include \"platform/wake_source.h\"\n", 0},
        {"mpris/mpris_service.cpp", "#include \"platform/terminal/terminal_platform.h\"\n", 1},
        {"lirc/remote.cpp", "#include \"platform/clock.h\"\n", 1},  // a folder the order does not know
    };
    for (const Case& c : cases) {
        std::istringstream text(c.text);
        EXPECT_EQ(upwardIncludes(c.path, text).size(), c.wrong) << c.path << ": " << c.text;
    }
}

TEST(PlatformOrder, NoPlatformSourceIncludesAPartAboveIt)
{
    namespace fs = std::filesystem;
    const fs::path platform = fs::path(TALV_SOURCE_DIR) / "src" / "platform";
    std::set<std::string> wrong;  // a folder outside the order is told once
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(platform)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream text(entry.path());
        ++files;
        for (const std::string& hit : upwardIncludes(fs::relative(entry.path(), platform).string(), text))
            wrong.insert(hit);
    }
    EXPECT_GT(files, 50u);
    for (const std::string& hit : wrong) ADD_FAILURE() << hit;
}

} // namespace
