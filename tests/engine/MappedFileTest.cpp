// Views of disk files: ranges, alignment, modes and shared and exclusive opening.
#include "engine/vfs/MappedFile.h"
#include "VfsFixtures.h"

#include <gtest/gtest.h>

using namespace vfstest;

// Maps ranges of scratch files and checks the bounds, modes and locking of MappedFile. map() takes
// an offset and a length and gives null for a range that leaves the file; the views belong to the
// MappedFile and end with unmap(), resize() or close(). Tests that write through a view close the
// file before they read it back from disk.
TEST(MappedFile, ViewsStayInsideTheFileAndStartExactlyWhereAsked)
{
    ScratchDir dir;
    const std::string small = dir.write("three", "abc");
    MappedFile f;
    ASSERT_TRUE(f.open(0, small, MappedFile::ReadOnly));
    EXPECT_EQ(f.getSize(), 3u);
    EXPECT_EQ(f.map(0, 5), nullptr);
    // Offset 3 is one past the last byte, so even a single byte does not fit.
    EXPECT_EQ(f.map(3, 1), nullptr);
    const uint8_t* all = f.map(0, 3);
    ASSERT_TRUE(all);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(all), 3), "abc");

    Bytes big(3 * MappedFile::granularity() + 100);
    // Neighbouring bytes differ by 7 and the pattern repeats only after 256 bytes, so a view
    // starting a little off shows a wrong value.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    MappedFile g(dir.write("big", big), MappedFile::ReadOnly, 0);
    // The system maps only from multiples of the granularity, so the returned pointer has to lie
    // 13 bytes into the real mapping.
    const uint32_t odd = MappedFile::granularity() + 13;
    const uint8_t* at = g.map(odd, 50);
    ASSERT_TRUE(at);
    EXPECT_EQ(at[0], big[odd]);
    EXPECT_EQ(at[49], big[odd + 49]);
    EXPECT_EQ(g.viewCount(), 1u);
    g.unmap(at + 1);  // not a view: ignored
    EXPECT_EQ(g.viewCount(), 1u);
    g.map(0, 0);
    g.close();
    EXPECT_EQ(g.viewCount(), 0u);
    g.close();
}

TEST(MappedFile, ModesCreateGrowAndRefuseAsDocumented)
{
    ScratchDir dir;
    MappedFile f;
    EXPECT_FALSE(f.open(0, dir / "new", MappedFile::Create));
    EXPECT_TRUE(f.failed());
    EXPECT_FALSE(f.open(10, dir / "x", 7));
    EXPECT_TRUE(f.failed());
    ASSERT_TRUE(f.open(100, dir / "new", MappedFile::Create));
    EXPECT_FALSE(f.failed());
    uint8_t* p = f.map(96, 4);
    ASSERT_TRUE(p);
    // Byte 96 + 3 = 99 of the file; the write through q below lands on 150 + 49 = 199.
    p[3] = 0x5A;
    f.resize(200);  // grows the file; the old views are gone
    EXPECT_EQ(f.viewCount(), 0u);
    uint8_t* q = f.map(150, 50);
    ASSERT_TRUE(q);
    q[49] = 1;
    f.close();
    const Bytes out = readAll(dir / "new");
    ASSERT_EQ(out.size(), 200u);
    EXPECT_EQ(out[99], 0x5A);
    EXPECT_EQ(out[199], 1);

    EXPECT_FALSE(f.open(0, dir.write("empty", ""), MappedFile::ReadOnly));
    EXPECT_TRUE(f.failed());
    EXPECT_FALSE(f.open(0, dir / "missing", MappedFile::ReadOnly));
    EXPECT_FALSE(f.open(10, dir.write("short", "abc"), MappedFile::ReadOnly));  // would reach past the end
}

TEST(MappedFile, ReadersShareAFileAndAWriterHasItAlone)
{
    const struct { const char* what; int first; int second; bool secondOpens; } cases[] = {
        {"two readers", MappedFile::ReadOnly, MappedFile::ReadOnly, true},
        {"a writer while a reader holds it", MappedFile::ReadOnly, MappedFile::ReadWrite, false},
        {"a reader while a writer holds it", MappedFile::ReadWrite, MappedFile::ReadOnly, false},
        {"two writers", MappedFile::ReadWrite, MappedFile::ReadWrite, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string p = dir.write("one", "1");
        MappedFile a, b;
        ASSERT_TRUE(a.open(0, p, c.first));
        EXPECT_EQ(b.open(0, p, c.second), c.secondOpens);
        a.close();
        b.close();
        // Opens in every case, which shows that a refusal above came from the other opening and
        // not from the mode or the path.
        EXPECT_TRUE(b.open(0, p, c.second));  // the lock goes with the opening
    }
}
