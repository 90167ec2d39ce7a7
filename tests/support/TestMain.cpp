/** @file TestMain.cpp The entry of every test binary: GoogleTest, run inside a scratch folder of the process's own. */

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

/// The scratch folder's name for this process: its shard ("shard2of7"), its one test (the
/// filter that names it, as ctest's one-process-per-test mode passes it) or "all".
std::string scratchName()
{
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    if (index && total && *index && *total) return std::string("shard") + index + "of" + total;
    const std::string filter = GTEST_FLAG_GET(filter);
    if (filter.empty() || filter.find_first_of("*?:") != std::string::npos) return "all";
    std::string name = filter;
    // Parameterised tests carry slashes ("Kinds/FileTest.Reads/3"): one folder level, still readable.
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return name;
}

/// With TARNVALE_TEST_SCRATCH set (ctest sets it to the binary's run folder), the process works in a
/// fresh sub-folder of it of its own, so tests running side by side in other processes never
/// see each other's files, and what a failing test left behind stays there to be looked at.
bool enterScratchFolder()
{
    const char* root = std::getenv("TARNVALE_TEST_SCRATCH");
    if (!root || !*root || GTEST_FLAG_GET(list_tests)) return true;
    const std::filesystem::path folder = std::filesystem::path(root) / scratchName();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make the scratch folder %s: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    std::filesystem::current_path(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter the scratch folder %s: %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    std::printf("scratch folder: %s\n", folder.c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!enterScratchFolder()) return 1;
    return RUN_ALL_TESTS();
}
