/*
 * Runs FrameCountFile against real files under the working directory and reads the text back from
 * disk. The tests cover repeated writes, a path taken from the environment and a folder that does
 * not exist. Both tests that expect a file remove leftovers of an earlier run before they start.
 */
#include "app/shell/FrameCountFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FrameCountFile, EachCountReplacesTheLastWholeAndLeavesNothingBeside)
{
    const std::filesystem::path dir = std::filesystem::current_path() / "frame_count_file";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const FrameCountFile file((dir / "frames.txt").string());
    ASSERT_TRUE(file.enabled());
    // Appending would leave "1\n2\n" after the second write. The last count is far above
    // 4294967295, so one cut to 32 bits would read back wrong.
    for (const uint64_t frames : {uint64_t(1), uint64_t(2), uint64_t(12345678901234)}) {
        file.write(frames);
        EXPECT_EQ(readAll(dir / "frames.txt"), std::to_string(frames) + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "frames.txt.next"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(FrameCountFile, TheEnvironmentNamesTheFileAndWithoutItNothingIsWritten)
{
    const std::filesystem::path path = std::filesystem::current_path() / "frames_from_environment.txt";
    std::filesystem::remove(path);
    ::unsetenv(FrameCountFile::kVariable);
    EXPECT_FALSE(FrameCountFile::fromEnvironment().enabled());
    FrameCountFile::fromEnvironment().write(3);
    EXPECT_FALSE(FrameCountFile("").enabled());
    ::setenv(FrameCountFile::kVariable, path.string().c_str(), 1);
    // The variable is unset again before write(7), so the object has to hold the path it read when
    // it was made.
    const FrameCountFile file = FrameCountFile::fromEnvironment();
    ::unsetenv(FrameCountFile::kVariable);
    ASSERT_TRUE(file.enabled());
    file.write(7);
    EXPECT_EQ(readAll(path), "7\n");
}

TEST(FrameCountFile, AFolderThatCannotBeWrittenSkipsTheCount)
{
    const FrameCountFile file((std::filesystem::current_path() / "no_such_folder" / "frames.txt").string());
    file.write(5);  // the game goes on
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "no_such_folder"));
}

} // namespace
