// Each folder of sources/ is a layer: it may include the folders below it and never one above, so
// a library links only what sits beneath it and the program at the top links them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// From the bottom up: the order the libraries link in.
const std::vector<std::string> kLayers = {
    "platform", "core",        "engine",         "render",   "gui",    "physics", "world",  "app",    "map",
    "units",    "tacticai",    "tacticlevel",    "frontend", "StrategicLevel", "strategicbattle", "editor", "debug", "program"};

// Beyond the order: the strategic layer reaches the battle only through a face of its own, and the front end
// (which stands on the battle) only through the joining library, which puts the campaign's boxes above its panel.
const std::map<std::string, std::set<std::string>> kBarred = {{"StrategicLevel", {"tacticlevel", "units", "frontend"}}};

int layerOf(const std::string& folder)
{
    const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
    return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// The top folder of each quoted include ("folder/…"), with the line it stands on.
std::vector<std::pair<std::string, int>> includedFolders(const fs::path& file)
{
    std::vector<std::pair<std::string, int>> found;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 8, "#include") != 0)
            continue;
        const auto open = line.find('"', start);
        if (open == std::string::npos)
            continue;
        const auto slash = line.find('/', open + 1);
        const auto close = line.find('"', open + 1);
        if (slash != std::string::npos && slash < close)
            found.emplace_back(line.substr(open + 1, slash - open - 1), number);
    }
    return found;
}

TEST(Layering, EveryFolderIncludesOnlyTheFoldersBelowIt)
{
    const fs::path sources = fs::path(TARNVALE_SOURCE_DIR) / "sources";
    ASSERT_TRUE(fs::is_directory(sources));
    std::ostringstream faults;
    for (const auto& top : fs::directory_iterator(sources)) {
        if (!top.is_directory())
            continue;
        const std::string folder = top.path().filename().string();
        const int layer = layerOf(folder);
        if (layer < 0) {
            faults << "sources/" << folder << " has no place in the layers\n";
            continue;
        }
        const auto barred = kBarred.find(folder);
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inl"))
                continue;
            for (const auto& [target, line] : includedFolders(entry.path())) {
                const int targetLayer = layerOf(target);
                if (targetLayer < 0 || target == folder)
                    continue;  // a path inside the folder's own tree, or a system header in quotes
                const bool above = targetLayer > layer;
                const bool isBarred = barred != kBarred.end() && barred->second.count(target) != 0;
                if (above || isBarred)
                    faults << fs::relative(entry.path(), sources).string() << ':' << line << " includes " << target
                           << (above ? ", which sits above " : ", which is barred from ") << folder << '\n';
            }
        }
    }
    EXPECT_EQ(faults.str(), "");
}

}  // namespace
