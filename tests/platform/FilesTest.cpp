/** @file FilesTest.cpp Game paths and file operations against a scratch folder. */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh folder under the test's working folder, removed afterwards.
struct Scratch {
    // Relative to the working folder, so tests running at the same time there need different
    // names.
    std::string root;
    explicit Scratch(const char* name) : root(std::string("scratch_") + name)
    {
        // Leftovers of an interrupted run would otherwise change the listings and existence
        // checks.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Scratch() { fs::remove_all(root); }
    std::string at(const std::string& rel) const { return root + "/" + rel; }
};

} // namespace

TEST(NativePath, MatchesEachComponentIgnoringCaseAndAcceptsBothSeparators)
{
    Scratch s("paths");
    fs::create_directories(s.at("Data/XmlFiles"));
    ASSERT_TRUE(plat::writeFile(s.at("Data/XmlFiles/GameParams.xml"), "x", 1));

    const struct {
        // A trailing slash survives, "." components vanish, and an empty path becomes the current
        // folder.
        std::string in, out;
    } cases[] = {
        {s.root + "\\data\\xmlFiles\\gameparams.XML", s.root + "/Data/XmlFiles/GameParams.xml"},
        {s.root + "/DATA/xmlfiles/", s.root + "/Data/XmlFiles/"},
        {"./" + s.root + "/./Data", s.root + "/Data"},
        // Missing parts are kept as written, so new files can be named.
        {s.root + "\\data\\NewFolder\\New.txt", s.root + "/Data/NewFolder/New.txt"},
        {"", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(plat::nativePath(c.in), c.out);
    }
    EXPECT_TRUE(plat::fileExists(s.root + "\\DATA\\XMLFILES\\GAMEPARAMS.XML"));
}

TEST(NativePath, PrefersTheExactSpellingAmongCaseVariants)
{
    // Both folders can exist side by side only on a file system that distinguishes case.
    Scratch s("variants");
    fs::create_directories(s.at("save"));
    fs::create_directories(s.at("Save"));
    EXPECT_EQ(plat::nativePath(s.root + "/Save"), s.root + "/Save");
    EXPECT_EQ(plat::nativePath(s.root + "/save"), s.root + "/save");
    // Neither folder matches exactly, so byte order decides: 'S' (0x53) sorts before 's' (0x73).
    EXPECT_EQ(plat::nativePath(s.root + "/SAVE"), s.root + "/Save");  // first in byte order
}

TEST(Files, WholeFileRoundTripAndFailuresReportFalse)
{
    Scratch s("files");
    // The explicit length keeps the embedded zero, which would otherwise end the string after "a".
    // The line break and the 0xFF byte would expose any text conversion.
    std::string bytes("a\0b\r\n\xff", 6);
    ASSERT_TRUE(plat::writeFile(s.at("one.bin"), bytes.data(), bytes.size()));
    std::string back;
    ASSERT_TRUE(plat::readFile(s.at("ONE.bin"), back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(plat::fileSize(s.at("one.bin")), 6);

    EXPECT_TRUE(plat::copyFile(s.at("one.bin"), s.at("two.bin")));
    EXPECT_FALSE(plat::copyFile(s.at("one.bin"), s.at("two.bin"), false));  // no overwrite asked
    EXPECT_TRUE(plat::readFile(s.at("two.bin"), back));
    EXPECT_EQ(back, bytes);
    EXPECT_TRUE(plat::deleteFile(s.at("two.bin")));
    EXPECT_FALSE(plat::fileExists(s.at("two.bin")));

    EXPECT_FALSE(plat::readFile(s.at("missing"), back));
    // back still held the six bytes of the earlier read, so a failed read must also empty its
    // output.
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(plat::copyFile(s.at("missing"), s.at("x")));
    EXPECT_FALSE(plat::deleteFile(s.at("missing")));
    EXPECT_FALSE(plat::writeFile(s.at("no/such/folder/f"), "x", 1));
    // A missing file reports -1, which keeps it distinct from an empty one of size 0.
    EXPECT_EQ(plat::fileSize(s.at("missing")), -1);
}

TEST(Files, CreateDirectoryAcceptsAnExistingFolderButNotAFile)
{
    Scratch s("dirs");
    EXPECT_TRUE(plat::createDirectory(s.at("OldLogs")));
    EXPECT_TRUE(plat::createDirectory(s.at("oldlogs")));  // the same folder, another spelling
    EXPECT_TRUE(plat::directoryExists(s.at("OLDLOGS")));
    ASSERT_TRUE(plat::writeFile(s.at("plain"), "", 0));
    EXPECT_FALSE(plat::createDirectory(s.at("plain")));
    // The single folder entry proves that the second spelling created nothing new. The comparison
    // also fixes the order of the names and the absence of "." and "..".
    EXPECT_EQ(plat::listDirectory(s.root), (std::vector<std::string>{"OldLogs", "plain"}));
}

TEST(OutputFile, AppendKeepsEarlierTextAndReplaceStartsAfresh)
{
    Scratch s("output");
    // One object serves three openings in turn, so close() has to leave it ready for another
    // open().
    plat::OutputFile f;
    ASSERT_TRUE(f.open(s.at("log.txt"), plat::OutputFile::Mode::Append));
    EXPECT_TRUE(f.write("one\n"));
    EXPECT_TRUE(f.close());
    ASSERT_TRUE(f.open(s.at("log.txt"), plat::OutputFile::Mode::Append));
    EXPECT_TRUE(f.write("two\n"));
    f.close();
    std::string text;
    plat::readFile(s.at("log.txt"), text);
    EXPECT_EQ(text, "one\ntwo\n");

    // Nothing is written before closing, so the empty text afterwards shows that opening in this
    // mode already truncates the file.
    ASSERT_TRUE(f.open(s.at("log.txt"), plat::OutputFile::Mode::Replace));
    f.close();
    plat::readFile(s.at("log.txt"), text);
    EXPECT_EQ(text, "");

    plat::OutputFile none;
    EXPECT_FALSE(none.write("x"));
    // Writing without an open file must leave an error code as well as return false.
    EXPECT_NE(none.lastError(), 0);
}
