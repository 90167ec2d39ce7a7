/** @file LayersTest.cpp No library of the game includes the headers of a library that sits above it. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

/// The folders of sources/ each library's files may include from, its own among them. A library
/// that needs something of one above it gets a small interface at its own level instead (as the
/// world's sounds and the GUI's media centre do), which the higher library installs.
const std::map<std::string, std::set<std::string>>& allowedIncludes()
{
    static const std::map<std::string, std::set<std::string>> table = [] {
        std::map<std::string, std::set<std::string>> t;
        t["platform"] = {"platform"};
        t["core"] = {"core", "platform"};
        t["engine"] = {"engine", "core", "platform"};
        t["render"] = {"render", "engine", "core", "platform"};
        t["gui"] = {"gui", "render", "engine", "core", "platform"};
        t["physics"] = {"physics", "render", "engine", "core", "platform"};
        t["world"] = {"world", "physics", "render", "engine", "core", "platform"};
        t["app"] = {"app", "world", "physics", "gui", "render", "engine", "core", "platform"};
        // The battle libraries stand on the shell and on each other in this order.
        std::set<std::string> below = t["app"];
        for (const char* lib : {"map", "units", "tacticai", "tacticlevel", "frontend"}) {
            below.insert(lib);
            t[lib] = below;
        }
        for (const char* lib : {"editor", "StrategicLevel", "debug"}) {
            t[lib] = below;
            t[lib].insert(lib);
        }
        // The in-game auto tests place houses as the map editor does, through the editor itself.
        t["debug"].insert("editor");
        return t;
    }();
    return table;
}

/// "file:line: folder/header" for every include of a library's files that reaches outside what it may use.
std::vector<std::string> includesAbove(const std::filesystem::path& sources)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([A-Za-z]+)/)re");
    std::vector<std::string> found;
    const auto& table = allowedIncludes();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c")) continue;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), sources);
        // The program's entry and its in-game battle tests (linked into the program alone) stand above every
        // library: they link the top ones and install their hooks.
        const std::string name = relative.generic_string();
        if (name == "app/main.cpp" || name.rfind("app/battletest/", 0) == 0) continue;
        const auto rule = table.find(relative.begin()->string());
        if (rule == table.end()) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (line.find("include") == std::string::npos) continue;  // the expression is slow in a checking build
            if (std::regex_search(line, m, include) && table.count(m[1].str()) && !rule->second.count(m[1].str()))
                found.push_back(relative.generic_string() + ":" + std::to_string(number) + ": " + m[1].str() + "/");
        }
    }
    return found;
}

}  // namespace

TEST(Layers, NoLibraryIncludesTheHeadersOfALibraryAboveIt)
{
    EXPECT_EQ(includesAbove(std::filesystem::path(TARNVALE_SOURCE_DIR) / "sources"), std::vector<std::string>{});

    // The scan itself finds such an include (and leaves system and third-party headers alone).
    const std::filesystem::path scratch = std::filesystem::current_path() / "layers" / "sources";
    std::filesystem::create_directories(scratch / "world" / "ambience");
    std::ofstream(scratch / "world" / "ambience" / "Wind.cpp")
        << "#include <vector>\n#include \"render/camera/Camera.h\"\n#include \"app/media/MediaCenter.h\"\n";
    EXPECT_EQ(includesAbove(scratch), std::vector<std::string>{"world/ambience/Wind.cpp:3: app/"});
}
