// SMA1 and SMA2: the byte layouts, the writers and the refusal of damaged archives.
#include "engine/vfs/ArchiveNames.h"
#include "engine/vfs/ArchiveSMA1.h"
#include "engine/vfs/ArchiveSMA2.h"
#include "engine/vfs/VFSManager.h"
#include "VfsFixtures.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <random>

using namespace vfstest;

namespace {

// Checks two archive formats byte for byte, and that what the writers produce can be mounted and
// read back. The helpers put expected or damaged archives together from little-endian numbers,
// names and contents. Round trips follow one path: writeArchive turns a FileMap into a file in a
// scratch folder, mount reads its directory, and getFile hands out handles whose getData gives the
// contents. Offsets in a directory count from the start of the archive, so changing the size of a
// header or entry field shifts the expected numbers below.
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// A braced part lists its bytes one by one, so {5} is a single byte of value 5, while Bytes(40, 0)
// in parentheses is forty zero bytes. Swapping the two changes the layout and still compiles.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// std::mt19937 gives the same sequence for a seed on every platform, so the data repeats from run
// to run. The cast keeps the low eight bits of each output.
Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(gen());
    return b;
}

// The type behind value depends on the key: text for DIR, DATA_NAME and DATA_FINISHED, a uint32_t
// for DIR_FINISHED, DATA_SIZE and DATA_CSIZE. Other keys, and those that come with a null value,
// are recorded as the key alone.
struct ProgressRecorder : VFS::ArchiveProgressListener {
    std::vector<std::string> lines;
    void onProgress(const char* key, const void* value) override
    {
        std::string k = key;
        std::string v;
        if (value && (k == "DIR" || k == "DATA_NAME" || k == "DATA_FINISHED")) v = static_cast<const char*>(value);
        if (value && (k == "DIR_FINISHED" || k == "DATA_SIZE" || k == "DATA_CSIZE"))
            v = std::to_string(*static_cast<const uint32_t*>(value));
        lines.push_back(v.empty() ? k : k + " " + v);
    }
};

}  // namespace

TEST(PackedArchive, OneSmallFileHasTheDocumentedBytesInBothFormats)
{
    ScratchDir dir;
    const VFS::FileMap files = {{"a.txt", memoryFile("a.txt", bytesOf("xyz"))}};
    ASSERT_TRUE(VFS::ArchiveSMA1::writeArchive(dir / "one.sma1", files));
    ASSERT_TRUE(VFS::ArchiveSMA2::writeArchive(dir / "one.sma2", files, nullptr));

    // Signature and version take 5 bytes and the count 4. The entry has 2 for the name length, 5
    // for the name and 4 each for size and offset: 5 + 4 + 15 = 24, where the contents begin.
    const Bytes sma1 = cat({bytesOf("SMA"), {1, 0}, le32(1), {5, 0}, bytesOf("a.txt"), le32(3), le32(24),
                            bytesOf("xyz")});
    // The directory's size makes this header 13 bytes long. The entry takes 1 + 5 + 4 + 4 + 4 =
    // 18, with a packed size of 0 for contents stored raw, so they start at 13 + 18 = 31.
    const Bytes sma2 = cat({bytesOf("SMA"), {2, 0}, le32(1), le32(18), {5}, bytesOf("a.txt"), le32(3), le32(0),
                            le32(31), bytesOf("xyz")});
    EXPECT_EQ(readAll(dir / "one.sma1"), sma1);
    EXPECT_EQ(readAll(dir / "one.sma2"), sma2);

    for (const char* type : {"sma1", "sma2"}) {
        SCOPED_TRACE(type);
        VFS::VFSManager vfs;
        ASSERT_TRUE(vfs.mount(type, dir / (std::string("one.") + type)));
        const VFS::FileHandle f = vfs.getFile("A.TXT");
        ASSERT_TRUE(f.get());
        EXPECT_EQ(dataOf(f), bytesOf("xyz"));
        // The same range twice gives the same memory; close, then the next read maps again.
        EXPECT_EQ(f->getData(0, 0), f->getData(0, 0));
        // 1 + 1 = 2 stays below the size of 3, so this range is served.
        EXPECT_EQ(f->getData(1, 1)[0], 'y');
        EXPECT_EQ(f->getData(0, 3), nullptr);  // offset + length reaching the size is refused
        f->close();
        EXPECT_EQ(dataOf(f), bytesOf("xyz"));
    }
}

TEST(PackedArchive, EmptyArchivesAreJustTheirHeaders)
{
    ScratchDir dir;
    ASSERT_TRUE(VFS::ArchiveSMA1::writeArchive(dir / "e.sma1", {}));
    ASSERT_TRUE(VFS::ArchiveSMA2::writeArchive(dir / "e.sma2", {}, nullptr));
    EXPECT_EQ(readAll(dir / "e.sma1"), cat({bytesOf("SMA"), {1, 0}, le32(0)}));
    EXPECT_EQ(readAll(dir / "e.sma2"), cat({bytesOf("SMA"), {2, 0}, le32(0), le32(0)}));
    VFS::VFSManager vfs;
    EXPECT_TRUE(vfs.mount("sma1", dir / "e.sma1"));
    EXPECT_TRUE(vfs.mount("sma2", dir / "e.sma2"));
    EXPECT_TRUE(vfs.getFilesByName().empty());
}

TEST(PackedArchive, Sma2CompressesOnlyWhatHalvesAndReadsEveryKindBack)
{
    ScratchDir dir;
    const Bytes zeros(100000, 0);
    const Bytes noise = randomBytes(70000, 7);
    const std::string longName(200, 'n');
    const VFS::FileMap files = {
        {"zeros.bin", memoryFile("zeros.bin", zeros)},
        {"noise.bin", memoryFile("noise.bin", noise)},
        {"empty.txt", memoryFile("empty.txt", {})},
        {"fine.txt", memoryFile("fine.txt", bytesOf("fine"))},
        {longName, memoryFile(longName, bytesOf("long"))},
    };
    ProgressRecorder progress;
    ASSERT_TRUE(VFS::ArchiveSMA2::writeArchive(dir / "mix.sma2", files, &progress));

    const Bytes raw = readAll(dir / "mix.sma2");
    // The directory is in key order: empty.txt, fine.txt, n..n, noise.bin, zeros.bin.
    ASSERT_GT(raw.size(), 14u);
    EXPECT_EQ(raw[13], 9);  // "empty.txt"
    // Skips the header and the entries of empty.txt and fine.txt: 13 + 22 + 21 = 56. The 12 stands
    // for the three 32-bit numbers after a name.
    const size_t longEntry = 13 + (1 + 9 + 12) + (1 + 8 + 12);
    // Name lengths are stored seven bits at a time, lowest first, with the top bit set while more
    // follow. 200 is 1 * 128 + 72, so the bytes are 0x80 + 72 = 0xC8 and 1.
    EXPECT_EQ(raw[longEntry], 0xC8);
    EXPECT_EQ(raw[longEntry + 1], 0x01);

    VFS::VFSManager vfs;
    ASSERT_TRUE(vfs.mount("sma2", dir / "mix.sma2"));
    // The cast is unchecked and holds because the one mounted archive is an SMA2. The raw pointer
    // outlives the temporary handle, so it depends on vfs still holding the file.
    auto sma2 = [&](const std::string& n) { return static_cast<VFS::FileSMA2*>(vfs.getFile(n).get()); };
    EXPECT_GT(sma2("zeros.bin")->getPackedSize(), 0u);
    EXPECT_LT(sma2("zeros.bin")->getPackedSize(), 1000u);
    EXPECT_EQ(sma2("noise.bin")->getPackedSize(), 0u);  // incompressible: stored raw
    EXPECT_EQ(sma2("fine.txt")->getPackedSize(), 0u);
    EXPECT_EQ(dataOf(vfs.getFile("zeros.bin")), zeros);
    EXPECT_EQ(dataOf(vfs.getFile("noise.bin")), noise);
    EXPECT_EQ(dataOf(vfs.getFile(longName)), bytesOf("long"));
    EXPECT_EQ(vfs.getFile("empty.txt")->getData(0, 0), nullptr);
    EXPECT_EQ(sma2("empty.txt")->getDataOffset(), sma2("fine.txt")->getDataOffset());
    // A compressed entry's buffer serves any range once inflated.
    EXPECT_EQ(vfs.getFile("zeros.bin")->getData(99998, 1)[0], 0);

    // DIR_FINISHED reports the directory's size, here 22 + 21 + 214 + 22 + 22 = 301 bytes. The
    // header keeps it from byte 9 on, and its low three bytes are enough for a number this small.
    const std::vector<std::string> expected = {
        "DIR_STARTED", "DIR empty.txt", "DIR fine.txt", "DIR " + longName, "DIR noise.bin", "DIR zeros.bin",
        "DIR_FINISHED " + std::to_string(raw[9] | raw[10] << 8 | raw[11] << 16), "DATA_STARTED"};
    ASSERT_GE(progress.lines.size(), expected.size() + 5 * 4 + 1);
    EXPECT_EQ(std::vector<std::string>(progress.lines.begin(), progress.lines.begin() + expected.size()), expected);
    EXPECT_EQ(progress.lines[expected.size()], "DATA_NAME empty.txt");
    EXPECT_EQ(progress.lines[expected.size() + 1], "DATA_SIZE 0");
    EXPECT_EQ(progress.lines[expected.size() + 2], "DATA_CSIZE 0");
    EXPECT_EQ(progress.lines[expected.size() + 3], "DATA_FINISHED empty.txt");
    EXPECT_EQ(progress.lines.back(), "DATA_FINISHED");
}

TEST(PackedArchive, EachFormatRefusesTheOthersSignature)
{
    ScratchDir dir;
    const VFS::FileMap files = {{"a", memoryFile("a", bytesOf("1"))}};
    ASSERT_TRUE(VFS::ArchiveSMA1::writeArchive(dir / "x.sma1", files));
    ASSERT_TRUE(VFS::ArchiveSMA2::writeArchive(dir / "x.sma2", files, nullptr));
    EXPECT_FALSE(VFS::ArchiveSMA2::getInterface()->canOpen(dir / "x.sma1"));
    EXPECT_FALSE(VFS::ArchiveSMA1::getInterface()->canOpen(dir / "x.sma2"));
    EXPECT_TRUE(VFS::ArchiveSMA1::getInterface()->canOpen(dir / "x.sma1"));
    EXPECT_TRUE(VFS::ArchiveSMA2::getInterface()->canOpen(dir / "x.sma2"));
}

TEST(PackedArchive, DamagedArchivesAreRefusedWholeWhileEarlierMountsKeepWorking)
{
    const Bytes name = bytesOf("a.txt");
    const Bytes sma1Head = cat({bytesOf("SMA"), {1, 0}});
    const Bytes sma2Head = cat({bytesOf("SMA"), {2, 0}});
    // In the wrap-around case 0xFFFFFFF8 + 0x10 comes to 8 in 32-bit arithmetic, which would look
    // like a range inside the file, so the bounds check must not wrap. The nameless entry has a
    // correct offset, 9 + 2 + 8 = 19, and fails for its name alone. In the last case a three-byte
    // stream claims almost 4 GiB, which is refused at mount and not left to the first read.
    const struct {
        const char* what;
        const char* type;
        Bytes bytes;
    } cases[] = {
        {"empty file", "sma1", {}},
        {"signature cut short", "sma1", bytesOf("SM")},
        {"wrong version", "sma1", cat({bytesOf("SMA"), {3, 0}, le32(0)})},
        {"count cut short", "sma1", cat({sma1Head, {1, 0}})},
        {"count far past the directory", "sma1", cat({sma1Head, le32(0x40000000), Bytes(40, 0)})},
        {"name runs past the end", "sma1", cat({sma1Head, le32(1), {0xFF, 0x00}, name, le32(0), le32(0)})},
        {"entry without a name", "sma1", cat({sma1Head, le32(1), {0, 0}, le32(0), le32(19)})},
        {"data past the end", "sma1", cat({sma1Head, le32(1), {5, 0}, name, le32(4), le32(24), bytesOf("xyz")})},
        {"offset wraps around", "sma1",
         cat({sma1Head, le32(1), {5, 0}, name, le32(0x10), le32(0xFFFFFFF8u), bytesOf("xyz")})},
        {"header cut short", "sma2", cat({sma2Head, le32(1), {0x12}})},
        {"directory past the end", "sma2", cat({sma2Head, le32(1), le32(1000), {5}, name})},
        {"count past the directory", "sma2", cat({sma2Head, le32(99), le32(18), {5}, name, le32(3), le32(0),
                                                   le32(31), bytesOf("xyz")})},
        {"name length of six bytes", "sma2",
         cat({sma2Head, le32(1), le32(18), {0x85, 0x80, 0x80, 0x80, 0x80, 0x00}, Bytes(12, 0), bytesOf("xyz")})},
        {"entry runs past the directory", "sma2",
         cat({sma2Head, le32(1), le32(10), {5}, name, le32(3), le32(0), le32(31), bytesOf("xyz")})},
        {"raw data past the end", "sma2",
         cat({sma2Head, le32(1), le32(18), {5}, name, le32(4), le32(0), le32(31), bytesOf("xyz")})},
        {"stream past the end", "sma2",
         cat({sma2Head, le32(1), le32(18), {5}, name, le32(3), le32(9), le32(31), bytesOf("xyz")})},
        {"size beyond what the stream can hold", "sma2",
         cat({sma2Head, le32(1), le32(18), {5}, name, le32(0xFFFFFFF0u), le32(3), le32(31), bytesOf("xyz")})},
    };
    ScratchDir dir;
    const std::string good = dir / "good.sma2";
    ASSERT_TRUE(VFS::ArchiveSMA2::writeArchive(good, {{"keep.txt", memoryFile("keep.txt", bytesOf("kept"))}},
                                               nullptr));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VFS::VFSManager vfs;
        // A working archive goes in first, since its one file must still be listed and readable
        // after the failed mount. The log capture starts later, so it counts just the failed
        // mount's errors.
        ASSERT_TRUE(vfs.mount("sma2", good));
        const std::string path = dir.write("bad" + std::to_string(n++) + "." + c.type, c.bytes);
        LogCapture log;
        EXPECT_FALSE(vfs.mount(c.type, path));
        EXPECT_EQ(log.count("ERROR"), 1u);  // reported once, naming the archive
        EXPECT_TRUE(log.contains("\"" + path + "\""));
        EXPECT_FALSE(vfs.getArchive(path).get());
        EXPECT_EQ(vfs.getFilesByName().size(), 1u);  // nothing of the bad archive was filed
        EXPECT_EQ(dataOf(vfs.getFile("keep.txt")), bytesOf("kept"));
    }
}

// The mount accepts the altered size; the mismatch comes to light when the entry is inflated. With
// 5001 the stream ends one byte early, with 4999 it holds one too many, and both reads must give
// null instead of partial data.
TEST(PackedArchive, ACompressedEntryThatInflatesShortOrLongReadsAsNothing)
{
    ScratchDir dir;
    const std::string path = dir / "z.sma2";
    ASSERT_TRUE(VFS::ArchiveSMA2::writeArchive(path, {{"z", memoryFile("z", Bytes(5000, 'z'))}}, nullptr));
    Bytes raw = readAll(path);
    // Entry: 01 'z', size at 15, packedSize at 19.
    for (const int delta : {+1, -1}) {
        SCOPED_TRACE(delta);
        Bytes patched = raw;
        const Bytes size = le32(static_cast<uint32_t>(5000 + delta));
        // Overwrites bytes 15 to 18: the header ends at 13, then come one length byte and the
        // one-byte name. The stream stays as written.
        std::copy(size.begin(), size.end(), patched.begin() + 15);
        const std::string bad = dir.write("patched.sma2", patched);
        VFS::VFSManager vfs;
        ASSERT_TRUE(vfs.mount("sma2", bad));
        EXPECT_EQ(vfs.getFile("z")->getData(0, 0), nullptr);
    }
}

TEST(PackedArchive, FileHandlesKeepTheirArchiveReadableAfterTheManagerIsGone)
{
    ScratchDir dir;
    const VFS::FileMap files = {{"a.txt", memoryFile("a.txt", bytesOf("still here"))},
                                {"b.bin", memoryFile("b.bin", Bytes(4096, 'b'))}};
    ASSERT_TRUE(VFS::ArchiveSMA1::writeArchive(dir / "k.sma1", files));
    ASSERT_TRUE(VFS::ArchiveSMA2::writeArchive(dir / "k.sma2", files, nullptr));
    // Declared outside the block so that they outlive vfs. The test reads no contents inside it,
    // so its first reads come after the manager is destroyed.
    VFS::FileHandle a1, b2;
    {
        VFS::VFSManager vfs;
        ASSERT_TRUE(vfs.mount("sma1", dir / "k.sma1"));
        ASSERT_TRUE(vfs.mount("sma2", dir / "k.sma2"));
        a1 = vfs.getFirstFile("a.txt");
        b2 = vfs.getFile("b.bin");
    }
    EXPECT_EQ(dataOf(a1), bytesOf("still here"));
    EXPECT_EQ(dataOf(b2), Bytes(4096, 'b'));
}

TEST(PackedArchive, WritersRefuseSourcesWithoutDataAndLeaveNoFile)
{
    struct NoData : MemoryFile {
        NoData() : MemoryFile("gone", Bytes(10, 1)) {}
        const uint8_t* getData(uint32_t, uint32_t) override { return nullptr; }
    };
    ScratchDir dir;
    // Key order puts the readable file before the failing one, so a writer may already have begun
    // its output when it meets the null. No file may remain after the refusal.
    const VFS::FileMap files = {{"a", memoryFile("a", bytesOf("ok"))}, {"gone", VFS::FileHandle(new NoData)}};
    EXPECT_FALSE(VFS::ArchiveSMA1::writeArchive(dir / "f.sma1", files));
    EXPECT_FALSE(VFS::ArchiveSMA2::writeArchive(dir / "f.sma2", files, nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir / "f.sma1"));
    EXPECT_FALSE(std::filesystem::exists(dir / "f.sma2"));
}

TEST(PackedArchive, ExtractionKeepsNamesInsideTheOutputFolder)
{
    // Backslashes become forward slashes. A name is refused for an empty, dot or double-dot part,
    // and a leading slash counts as an empty first part. A letter and colon at the start are
    // refused as a drive, even in c:relative.txt, but 1:2.txt passes because a digit is no drive
    // letter, and so does a colon further on.
    const struct {
        const char* name;
        const char* path;  // empty: refused
    } cases[] = {
        {"data\\xmlFiles\\a.xml", "data/xmlFiles/a.xml"},
        {"plain.txt", "plain.txt"},
        {"..\\outside.txt", ""},
        {"data\\..\\..\\outside.txt", ""},
        {"/etc/passwd", ""},
        {"\\root.txt", ""},
        {"C:\\windows\\x.dll", ""},
        {"c:relative.txt", ""},
        {"time 12:30.txt", "time 12:30.txt"},
        {"logs\\a:b\\C:", "logs/a:b/C:"},
        {"1:2.txt", "1:2.txt"},
        {"data\\\\double", ""},
        {"data\\.\\x", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VFS::containedPath(c.name), c.path);
    }
}
