/** @file ChunkFileTest.cpp The chunked container: written and read back, byte layout, damaged files, misuse codes. */

#include "render/files/ChunkFile.h"
#include "core/memory/Memory.h"
#include "render/model/GeometryTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>

namespace {

// Reads a little-endian word byte by byte, so an unaligned offset such as 105 works. The caller
// must make sure that four bytes exist from that offset on.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

/// A file with content chunks of 10 and 20 bytes (ids 1 and 2), tag "OM", version 1.
std::vector<uint8_t> twoChunks()
{
    static uint8_t ten[10], twenty[20];
    // The contents become 1 to 10 and 100 to 119. Later tests recognise the chunks by these
    // values, so changing them breaks the checks on data and on the version.
    std::iota(ten, ten + 10, uint8_t(1));
    std::iota(twenty, twenty + 20, uint8_t(100));
    ChunkFile f;
    EXPECT_EQ(f.openForWriting("two.om", "OM", 1), ChunkFile::kOk);
    EXPECT_EQ(f.addChunk(1), ChunkFile::kOk);
    EXPECT_EQ(f.appendData(10, 1, ten), ChunkFile::kOk);
    EXPECT_EQ(f.addChunk(2), ChunkFile::kOk);
    EXPECT_EQ(f.appendData(12, 2, twenty), ChunkFile::kOk);
    EXPECT_EQ(f.appendData(8, 2, twenty + 12), ChunkFile::kOk);  // a chunk made of two pieces
    std::vector<uint8_t> out;
    EXPECT_EQ(f.closeInto(out), ChunkFile::kOk);
    return out;
}

}  // namespace

TEST(ChunkFile, WritesTheDirectoryThenTheChunksWithTagAndVersionLast)
{
    const std::vector<uint8_t> b = twoChunks();
    // 8 bytes of header, 4 directory entries of 16 bytes, then the contents: 8 + 64 + 10 + 20 + 3
    // + 4 = 109.
    ASSERT_EQ(b.size(), 109u);
    EXPECT_EQ(std::memcmp(b.data(), "otf", 3), 0);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(u32At(b, 4), 4u);
    // Each row is id, size and offset. The contents follow the directory without gaps: 72, 72 + 10
    // = 82, 82 + 20 = 102, 102 + 3 = 105. The tag and the version are chunks of their own, with
    // the ids 0xF001 and 0xF002.
    const uint32_t expected[4][3] = {{1, 10, 72}, {2, 20, 82}, {0xF001, 3, 102}, {0xF002, 4, 105}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u32At(b, 8 + 16 * size_t(i)), expected[i][0]);
        EXPECT_EQ(u32At(b, 12 + 16 * size_t(i)), expected[i][1]);
        EXPECT_EQ(u32At(b, 16 + 16 * size_t(i)), expected[i][2]);
        // The fourth word of an entry is written as zero.
        EXPECT_EQ(u32At(b, 20 + 16 * size_t(i)), 0u);
    }
    // Comparing three bytes includes the tag's terminator, which is stored and counted in its
    // size.
    EXPECT_EQ(std::memcmp(b.data() + 102, "OM", 3), 0);
    EXPECT_EQ(u32At(b, 105), 1u);
}

TEST(ChunkFile, ReadsBackWhatWasWrittenAndHandsOutTheFirstOfTwoEqualIds)
{
    ChunkFile f;
    ASSERT_EQ(f.openBytes("two.om", twoChunks()), ChunkFile::kOk);
    EXPECT_STREQ(f.tag(), "OM");
    EXPECT_EQ(f.version(), 1);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(f.getChunk(2, data, size), ChunkFile::kOk);
    ASSERT_EQ(size, 20u);
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(data[i], 100 + i);
    // An unknown id in an open file is told apart from a closed file, which answers kNotOpen
    // below. The size argument may be left out.
    EXPECT_EQ(f.getChunk(3, data), ChunkFile::kNoChunk);
    EXPECT_EQ(f.close(), ChunkFile::kOk);
    EXPECT_EQ(f.getChunk(1, data), ChunkFile::kNotOpen);
    EXPECT_EQ(f.close(), ChunkFile::kNotOpen);

    std::vector<uint8_t> twice = twoChunks();
    // Entry i starts at 8 + 16·i with its id, so this is the id of entry 1.
    putU32At(twice, 8 + 16, 1);  // the second chunk gets id 1 as well
    // A closed object can be opened again, here with other bytes.
    ASSERT_EQ(f.openBytes("twice.om", twice), ChunkFile::kOk);
    ASSERT_EQ(f.getChunk(1, data, size), ChunkFile::kOk);
    // Size 10 and first byte 1 identify the first chunk; the second would give 20 and 100.
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(data[0], 1);
}

TEST(ChunkFile, RefusesDamagedFilesAsNotChunked)
{
    const std::vector<uint8_t> good = twoChunks();
    const auto with = [&](auto change) { return changed(good, change); };
    // Entry i has its id at 8 + 16·i, its size at 12 + 16·i and its offset at 16 + 16·i, with the
    // tag as entry 2 and the version as entry 3. Seven entries would need 8 + 112 = 120 bytes of
    // the 109. The size 0xFFFFFFF0 added to offset 82 wraps in 32 bits to 66, which lies inside
    // the file, so a plain 32-bit sum would let it pass.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut short", {'o', 't', 'f', 0, 4}},
        {"wrong signature", with([](auto& b) { b[2] = 'x'; })},
        {"no version chunk", with([](auto& b) { putU32At(b, 8 + 48, 7); })},
        {"no tag chunk", with([](auto& b) { putU32At(b, 8 + 32, 7); })},
        {"33 directory entries", with([](auto& b) { putU32At(b, 4, 33); })},
        {"directory past the end", with([](auto& b) { putU32At(b, 4, 7); })},
        {"offset past the end", with([](auto& b) { putU32At(b, 16, 200); })},
        {"size past the end", with([](auto& b) { putU32At(b, 12 + 16, 0xFFFFFFF0u); })},
        {"tag without terminator", with([](auto& b) {
             // The tag now covers the eight bytes from 72, well inside the file, so the missing
             // zero byte is the one reason left to refuse it.
             putU32At(b, 12 + 32, 8);
             putU32At(b, 16 + 32, 72);
             std::memset(b.data() + 72, 'A', 8);
         })},
        {"file cut inside the chunks", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkFile f;
        EXPECT_EQ(f.openBytes("bad.om", c.bytes), ChunkFile::kNotChunked);
        // A refused file leaves the object closed, so a later getChunk answers kNotOpen instead of
        // reading damaged data.
        EXPECT_FALSE(f.isOpen());
        const uint8_t* data = nullptr;
        EXPECT_EQ(f.getChunk(1, data), ChunkFile::kNotOpen);
    }
}

TEST(ChunkFile, TakesFourBytesOfALongerVersionChunk)
{
    std::vector<uint8_t> b = twoChunks();
    putU32At(b, 12 + 48, 8);
    putU32At(b, 16 + 48, 72);  // the version now reads the first content bytes 1, 2, 3, 4
    ChunkFile f;
    ASSERT_EQ(f.openBytes("v.om", b), ChunkFile::kOk);
    // The bytes 1, 2, 3, 4 read as a little-endian word; the other four bytes of the chunk are
    // ignored.
    EXPECT_EQ(f.version(), 0x04030201);
}

TEST(ChunkFile, AnswersMisuseWithItsCodes)
{
    ChunkFile f;
    static const uint8_t byte = 7;
    EXPECT_EQ(f.addChunk(1), ChunkFile::kNotOpen);
    EXPECT_EQ(f.appendData(1, 1, &byte), ChunkFile::kNotOpen);
    ASSERT_EQ(f.openForWriting("x.om", "OM", 0), ChunkFile::kOk);
    // A second open is refused while the first is still being written, and the first carries on
    // undisturbed.
    EXPECT_EQ(f.openForWriting("y.om", "OM", 0), ChunkFile::kNotOpen);
    std::vector<uint8_t> out;
    // Closing without a content chunk fails but leaves the file open for writing, which is why
    // addChunk works two lines further on.
    EXPECT_EQ(f.closeInto(out), ChunkFile::kNothingToWrite);
    EXPECT_EQ(f.appendData(1, 5, &byte), ChunkFile::kNoChunk);
    EXPECT_EQ(f.addChunk(5), ChunkFile::kOk);
    EXPECT_EQ(f.addChunk(5), ChunkFile::kChunkExists);
    const uint8_t* data = nullptr;
    EXPECT_EQ(f.getChunk(5, data), ChunkFile::kNotOpen);  // not open for reading
    // Id 5 and the 29 ids from 10 to 38 make 30 content chunks. With the tag and the version that
    // fills the 32 directory entries, so the next id is refused.
    for (uint32_t id = 10; id < 39; ++id) EXPECT_EQ(f.addChunk(id), ChunkFile::kOk);
    EXPECT_EQ(f.addChunk(99), ChunkFile::kTooManyChunks);

    // Owned pieces are freed once written, or at once when they cannot be added.
    void* owned = Mem_Alloc(3);
    std::memcpy(owned, "abc", 3);
    EXPECT_EQ(f.appendOwnedData(3, 5, owned), ChunkFile::kOk);
    // The new block has no other owner here: appendOwnedData disposes of it even though it reports
    // failure.
    EXPECT_EQ(f.appendOwnedData(3, 77, Mem_Alloc(3)), ChunkFile::kNoChunk);
    ASSERT_EQ(f.closeInto(out), ChunkFile::kOk);
    ChunkFile r;
    ASSERT_EQ(r.openBytes("x.om", out), ChunkFile::kOk);
    // The 29 chunks that never received data are still written and counted.
    EXPECT_EQ(r.chunkCount(), 32);
    uint32_t size = 0;
    ASSERT_EQ(r.getChunk(5, data, size), ChunkFile::kOk);
    // The stored chunk has no terminator, so the string is built from the pointer and the size.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "abc");
}

TEST(ChunkFile, WritesToDiskAndOpensByName)
{
    // In the test's own working folder: a fixed name in the shared temporary folder would race.
    const std::filesystem::path path = std::filesystem::current_path() / "chunkfile_test.om";
    static const uint8_t payload[5] = {9, 8, 7, 6, 5};
    {
        ChunkFile w;
        // The tag field holds seven characters and a terminator, so LONGTAGNAME loses its last
        // four. The negative version must survive its trip through a 32-bit word.
        ASSERT_EQ(w.openForWriting(path.string(), "LONGTAGNAME", -3), ChunkFile::kOk);
        ASSERT_EQ(w.addChunk(42), ChunkFile::kOk);
        ASSERT_EQ(w.appendData(5, 42, payload), ChunkFile::kOk);
        ASSERT_EQ(w.close(), ChunkFile::kOk);
    }
    ChunkFile r;
    ASSERT_EQ(r.open(path.string()), ChunkFile::kOk);
    EXPECT_STREQ(r.tag(), "LONGTAG");  // cut to the field
    EXPECT_EQ(r.version(), -3);
    const uint8_t* data = nullptr;
    ASSERT_EQ(r.getChunk(42, data), ChunkFile::kOk);
    EXPECT_EQ(data[4], 5);
    // The reader is closed first, so the open after the removal starts afresh and reports the
    // missing file.
    r.close();
    std::filesystem::remove(path);
    EXPECT_EQ(r.open(path.string()), ChunkFile::kFileNotFound);

    ChunkFile bad;
    // Opening for writing succeeds even in a missing folder; the failure appears when close tries
    // to write.
    ASSERT_EQ(bad.openForWriting((path.parent_path() / "no_such_folder" / "x.om").string(), "OM", 0), ChunkFile::kOk);
    // With no chunk there would be nothing to write, and the test would not reach the disk error.
    ASSERT_EQ(bad.addChunk(1), ChunkFile::kOk);
    EXPECT_EQ(bad.close(), ChunkFile::kWriteFailed);
}
