// The manager's lookups across folders and the folder archive's scan.
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "VfsFixtures.h"
#include "core/attr/OIPLoader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

using namespace vfstest;

// Two folders hold the same bare name, so the manager keeps two files under one key. getFile
// returns the one mounted last, getFirstFile the one mounted first, and getNewerFile links the
// older to the newer.
TEST(VFSManager, LaterMountsWinByBareNameAndEarlierOnesStayReachable)
{
    ScratchDir dir;
    dir.write("one/tank.dds", "first");
    dir.write("two/tank.dds", "second");
    VFS::VFSManager vfs;
    ASSERT_TRUE(vfs.mount("filesystem", dir / "one"));
    ASSERT_TRUE(vfs.mount("filesystem", dir / "two"));

    // Flag 1 searches bare names and flag 2 full paths; 3 allows both.
    const VFS::FileHandle later = vfs.getFile("tank.dds", 3);
    const VFS::FileHandle earlier = vfs.getFirstFile("tank.dds", 3);
    EXPECT_EQ(dataOf(later), bytesOf("second"));
    EXPECT_EQ(dataOf(earlier), bytesOf("first"));
    EXPECT_EQ(earlier->getNewerFile(), later.get());
    EXPECT_EQ(later->getNewerFile(), nullptr);
    // The slash operator binds tighter than plus, so this is the mounted folder's string with a
    // backslash and the file name appended. The manager joins the two with a backslash whatever
    // the disk uses.
    EXPECT_EQ(later->getPath(), dir / "two" + "\\tank.dds");
    EXPECT_EQ(later->getBareName(), "tank.dds");

    VFS::FileMap all;
    vfs.collectFiles(all);
    // Two files share the name but the map has one entry, the oldest file; the newer one is
    // reached from it through getNewerFile.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->second.get(), earlier.get());
}

TEST(VFSManager, LookupsFoldLetterCaseButNotSeparatorsOrOtherBytes)
{
    ScratchDir dir;
    dir.write("data/Tank.DDS", "tank");
    dir.write("data/\xC3\xA9t\xC3\xA9.txt", "summer");
    dir.write("data/\xC3\xA0t\xC3\xA0.txt", "to");
    VFS::VFSManager vfs;
    // Kept as the exact string given to mount, because the full-path queries below are built from
    // it.
    const std::string root = dir / "data";
    ASSERT_TRUE(vfs.mount("filesystem", root));

    const struct {
        std::string query;
        int flags;
        const char* expect;  // null: not found
    } cases[] = {
        {"tank.dds", 3, "tank"},
        {"TANK.dds", 3, "tank"},
        {"Tank.DDS", 1, "tank"},
        {"tank.dds", 2, nullptr},                    // a bare name is no full path
        {root + "\\TANK.DDS", 3, "tank"},            // the path as mounted, other case
        {root + "\\tank.dds", 1, nullptr},           // a folder part never matches a bare name
        {root + "/tank.dds", 3, nullptr},            // '/' and '\' are different keys
        {"tank.dds", 0, nullptr},
        {"\xC3\xA9t\xC3\xA9.txt", 3, "summer"},      // non-ASCII bytes are kept, so the two stay apart
        {"\xC3\xA0t\xC3\xA0.txt", 3, "to"},
        {"\xC3\x89t\xC3\x89.txt", 3, nullptr},       // only A-Z fold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + " flags " + std::to_string(c.flags));
        const VFS::FileHandle f = vfs.getFile(c.query, c.flags);
        if (!c.expect) {
            EXPECT_FALSE(f.get());
        } else {
            // The fatal check keeps dataOf from reading through an empty handle. It also ends the
            // test, so later rows do not run after a failure here.
            ASSERT_TRUE(f.get());
            EXPECT_EQ(dataOf(f), bytesOf(c.expect));
        }
    }
    // The folding on its own: A and Z become a and z, while the two bytes of the accented capital
    // pass through unchanged.
    EXPECT_EQ(VFS::lowerKey("AbZ\xC3\x89"), "abz\xC3\x89");
}

TEST(VFSManager, MountRefusesRepeatsUnknownTypesAndMissingFoldersAndRescanAddsNewest)
{
    ScratchDir dir;
    dir.write("d/a.txt", "a");
    VFS::VFSManager vfs;
    ASSERT_TRUE(vfs.mount("filesystem", dir / "d"));
    const VFS::FileHandle first = vfs.getFile("a.txt");
    EXPECT_FALSE(vfs.mount("filesystem", dir / "d"));
    EXPECT_FALSE(vfs.mount("zip", dir / "d"));
    EXPECT_FALSE(vfs.mount("filesystem", dir / "missing"));
    EXPECT_FALSE(vfs.mount("filesystem", dir / "d/a.txt"));  // a plain file is no folder
    // The refused repeat left no second copy behind.
    EXPECT_EQ(vfs.getFilesByName().at("a.txt").size(), 1u);

    // Unlike a second mount, a rescan reads the folder again and adds a new file object beside the
    // old one, so the count for a.txt goes from 1 to 2 although the disk did not change. The
    // handle taken before stays usable and links to the new object.
    EXPECT_TRUE(vfs.rescanArchive(dir / "d"));
    EXPECT_FALSE(vfs.rescanArchive(dir / "other"));
    ASSERT_EQ(vfs.getFilesByName().at("a.txt").size(), 2u);
    EXPECT_NE(vfs.getFile("a.txt").get(), first.get());
    EXPECT_EQ(first->getNewerFile(), vfs.getFile("a.txt").get());
}

TEST(VFSManager, FindsFilesByExtensionNewestCopyOnce)
{
    ScratchDir dir;
    dir.write("a/x.font", "old");
    dir.write("b/x.font", "new");
    dir.write("b/y.font", "y");
    dir.write("b/y.mat", "m");
    dir.write("b/font", "none");
    VFS::VFSManager vfs;
    ASSERT_TRUE(vfs.mount("filesystem", dir / "a"));
    ASSERT_TRUE(vfs.mount("filesystem", dir / "b"));
    // The list starts with an empty handle to show that a search replaces what it is given: after
    // it the front must be a real file.
    std::list<VFS::FileHandle> out = {VFS::FileHandle()};
    // The extension is compared as given, without folding its case.
    EXPECT_EQ(vfs.findFilesByExtension(".FONT", out, 1), 0u);
    // By bare name, x.font counts once through its newest copy and y.font once, which makes 2. By
    // full path both copies of x.font count, which makes 3. The file named just "font" has no dot
    // and never matches.
    EXPECT_EQ(vfs.findFilesByExtension(".font", out, 1), 2u);
    EXPECT_EQ(dataOf(out.front()), bytesOf("new"));
    EXPECT_EQ(vfs.findFilesByExtension(".font", out, 2), 3u);  // every path of its own
    EXPECT_EQ(vfs.findFilesByExtension(".font", out, 0), 0u);
    EXPECT_EQ(out.size(), 3u);  // left alone
}

TEST(FolderArchive, ScanMountsSubfoldersDepthFirstAndSkipsExcludedTrees)
{
    ScratchDir dir;
    const std::string top = dir / "top.svn.x";  // the top folder's own name is never excluded
    dir.write("top.svn.x/a.dds", "a");
    dir.write("top.svn.x/sub/b.dds", "b");
    dir.write("top.svn.x/sub/deep/a.dds", "deep a");
    dir.write("top.svn.x/.svn/c.dds", "c");
    dir.write("top.svn.x/x.svn.old/d.dds", "d");
    std::filesystem::create_directories(dir / "top.svn.x/empty");

    VFS::VFSManager vfs;
    ASSERT_TRUE(vfs.mount("filesystem", top));
    EXPECT_EQ(vfs.getFilesByName().size(), 1u);  // one folder level only

    // A second manager, so that what it finds comes from the scan alone and not from the mount
    // above.
    VFS::VFSManager scan;
    const std::string cwd = std::filesystem::current_path().string();
    // Each folder becomes an archive of its own, a parent before its children. Hence a.dds in
    // sub/deep is mounted after the one in the top folder and wins the bare name.
    ASSERT_TRUE(VFS::ArchiveFS::ScanDirectory(scan, top, ".svn"));
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);
    EXPECT_TRUE(scan.getFile("b.dds").get());
    EXPECT_FALSE(scan.getFile("c.dds").get());
    // The excluded text matches anywhere in a folder's name, so x.svn.old is skipped just like
    // .svn.
    EXPECT_FALSE(scan.getFile("d.dds").get());
    EXPECT_EQ(dataOf(scan.getFile("a.dds")), bytesOf("deep a"));  // the deeper folder was mounted later
    // A folder without files still gets its archive.
    EXPECT_TRUE(scan.getArchive(top + "\\empty").get());
    EXPECT_TRUE(scan.getFile(top + "\\sub\\deep\\a.dds").get());
}

TEST(FolderArchive, FilesMapOnlyWhileReadAndFollowTheDisk)
{
    ScratchDir dir;
    dir.write("f/empty.txt", "");
    dir.write("f/gone.txt", "soon gone");
    const std::string kept = dir.write("f/kept.txt", "kept");
    VFS::VFSManager vfs;
    ASSERT_TRUE(vfs.mount("filesystem", dir / "f"));

    // An empty file has no bytes to hand out, so the result is null, as it is for a file that
    // cannot be read.
    EXPECT_EQ(vfs.getFile("empty.txt")->getData(0, 0), nullptr);
    // The manager listed this file when the folder was mounted and keeps the entry after the
    // removal; only the read notices that the file is gone.
    std::filesystem::remove(dir / "f/gone.txt");
    EXPECT_EQ(vfs.getFile("gone.txt")->getData(0, 0), nullptr);

    const VFS::FileHandle f = vfs.getFile("kept.txt");
    // Offset 0 with length 0 asks for the whole file. The file then stays open until close, which
    // the sharing checks below depend on.
    ASSERT_TRUE(f->getData(0, 0));
    MappedFile other;
    EXPECT_TRUE(other.open(0, kept, MappedFile::ReadOnly));  // other readers share it
    other.close();
    EXPECT_FALSE(other.open(0, kept, MappedFile::ReadWrite));  // but no writer while it is read
    f->close();
    EXPECT_TRUE(other.open(0, kept, MappedFile::ReadWrite));  // free after close
    EXPECT_TRUE(dataOf(f).empty());  // and a writer keeps readers out
    other.close();
    EXPECT_EQ(dataOf(f), bytesOf("kept"));  // readable again
}

TEST(FolderArchive, OpenFileServesAnyDiskFileButNoFolder)
{
    ScratchDir dir;
    const std::string p = dir.write("o/loose.cfg", "x=1");
    // No manager and no mount take part: openFile goes straight to the disk path.
    VFS::ArchiveFS fs;
    EXPECT_FALSE(fs.openFile(dir / "o").get());
    EXPECT_FALSE(fs.openFile(dir / "o/none.cfg").get());
    const VFS::FileHandle f = fs.openFile(p);
    ASSERT_TRUE(f.get());
    EXPECT_EQ(dataOf(f), bytesOf("x=1"));
}

TEST(FolderArchive, GamePathsFindFilesWhateverTheirCaseAndSeparators)
{
    ScratchDir dir;
    dir.write("Data/XmlFiles/Params.xml", "<x/>");
    VFS::VFSManager vfs;
    // The disk has Data/XmlFiles, while this string uses backslashes and other letter case. The
    // mount has to find the real folder even where the disk tells case apart.
    ASSERT_TRUE(vfs.mount("filesystem", dir.str() + "\\data\\xmlFiles"));
    const VFS::FileHandle f = vfs.getFile("params.XML");
    ASSERT_TRUE(f.get());
    EXPECT_EQ(dataOf(f), bytesOf("<x/>"));
}

TEST(VFSManager, ResourceReportsAppendOutcomesToThreeFiles)
{
    ScratchDir dir;
    const std::string base = dir / "used";
    VFS::LogResourceLookup("a.dds", base, true);
    VFS::LogResourceLookup("missing.dds", base, false);
    auto text = [](const std::string& p) {
        const Bytes b = readAll(p);
        return std::string(b.begin(), b.end());
    };
    // The second call adds to the first one's line instead of replacing it. The plain report takes
    // both outcomes; the other two take bare names, split by outcome.
    EXPECT_EQ(text(base + ".txt"), "a.dds: OK\nmissing.dds: FAILED\n");
    EXPECT_EQ(text(base + "_OK.txt"), "a.dds\n");
    EXPECT_EQ(text(base + "_FAILED.txt"), "missing.dds\n");
}

TEST(VFSManager, MountListMountsItsEntriesInNameOrder)
{
    ScratchDir dir;
    dir.write("low/x.txt", "low");
    dir.write("high/x.txt", "high");
    dir.write("tree/sub/y.txt", "y");
    // The entries stand out of order on purpose: 2_high comes first in the text, but 1_low is
    // mounted first by name, so the copy of x.txt in high is the newer one.
    const std::string list = dir.write("Resources.xml",
        "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<root><object name=\"Resources\"><object name=\"VFS\">\n"
        "<object name=\"2_high\"><string name=\"Type\" value=\"filesystem\"/>"
        "<string name=\"Path\" value=\"" + dir / "high" + "\"/></object>\n"
        "<object name=\"1_low\"><string name=\"Type\" value=\"filesystem\"/>"
        "<string name=\"Path\" value=\"" + dir / "low" + "\"/></object>\n"
        "<object name=\"3_tree\"><string name=\"Type\" value=\"sma2\"/>"
        "<string name=\"Path\" value=\"" + dir / "tree" + "\"/><boolean name=\"Recursive\" value=\"true\"/></object>\n"
        "<object name=\"4_none\"><string name=\"Path\" value=\"nowhere\"/></object>\n"
        "<object name=\"5_missing\"><string name=\"Type\" value=\"sma2\"/>"
        "<string name=\"Path\" value=\"" + dir / "missing.sma2" + "\"/></object>\n"
        "</object></object></root>\n");
    VFS::VFSManager vfs;
    // Of five entries three count: 4_none has no type and 5_missing names a path that does not
    // exist. Neither stops the others from being mounted.
    EXPECT_EQ(VFS::mountResourceList(vfs, list), 3);
    EXPECT_EQ(dataOf(vfs.getFile("x.txt")), bytesOf("high"));
    // y.txt lies one level below the tree folder, so finding it shows that Recursive took effect.
    EXPECT_TRUE(vfs.getFile("y.txt").get());
    EXPECT_EQ(VFS::mountResourceList(vfs, dir / "nothing.xml"), 0);
}

TEST(VFSManager, MountListReadsTheTreeImageAndRefusesHostileFilesWithOneError)
{
    ScratchDir dir;
    dir.write("low/x.txt", "low");
    const std::string xml = "<root><object name=\"Resources\"><object name=\"VFS\"><object name=\"1\">"
                            "<string name=\"Type\" value=\"filesystem\"/><string name=\"Path\" value=\"" +
                            dir / "low" + "\"/></object></object></object></root>";
    OIP::BlockPool pool;
    OIP::CompoundAttribute* tree = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool);
    ASSERT_NE(tree, nullptr);
    // The image is a separate byte vector, so the tree can be destroyed before the image is
    // written to disk.
    const std::vector<uint8_t> image = OIP::writeAttributeImage(*tree);
    OIP::destroyTree(tree);
    {
        VFS::VFSManager vfs;
        LogCapture log;
        // The file is named .xml but holds the binary image, so the reader cannot go by the
        // extension.
        EXPECT_EQ(VFS::mountResourceList(vfs, dir.write("image.xml", Bytes(image.begin(), image.end()))), 1);
        EXPECT_EQ(dataOf(vfs.getFile("x.txt")), bytesOf("low"));
        EXPECT_EQ(log.count("ERROR"), 0u);
    }
    // The objects are opened and never closed. The reader has to stop at its nesting limit and
    // report that, rather than follow all 100000 levels.
    std::string deep = "<root><object name=\"Resources\">";
    for (int i = 0; i < 100000; ++i) deep += "<object name=\"VFS\">";
    const struct { const char* what; std::string text; const char* says; } cases[] = {
        {"nested 100000 deep", deep, "nested"},
        {"no VFS object", "<root><object name=\"Resources\"/></root>", "has no object \"VFS\""},
        {"empty", "", "is missing or empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager and log for each case, so the error count below belongs to this file
        // alone.
        VFS::VFSManager vfs;
        LogCapture log;
        EXPECT_EQ(VFS::mountResourceList(vfs, dir.write("Resources.xml", c.text)), 0);
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(c.says, "ERROR"));
    }
}

TEST(VFSManager, TheShippedMountListMountsTheDataFolder)
{
    // The list names "data" relative to the game root, the checkout here.
    const std::string cwd = std::filesystem::current_path().string();
    // The list and the folder it names are relative paths, so the working directory must be the
    // checkout while mounting. It is put back before the checks.
    std::filesystem::current_path(TARNVALE_SOURCE_DIR);
    VFS::VFSManager vfs;
    const int mounted = VFS::mountResourceList(vfs, "data\\xmlFiles\\Resources.xml");
    std::filesystem::current_path(cwd);
    // The count is of list entries, not folders: one entry brings in data together with its
    // subfolder xmlFiles.
    EXPECT_EQ(mounted, 1);
    EXPECT_TRUE(vfs.getFile("Resources.xml").get());
    // Full paths keep the relative form of the list, so the key starts at data and not at the
    // disk's root.
    EXPECT_TRUE(vfs.getFile("data\\xmlFiles\\Resources.xml", 2).get());
}
