/** @file BlobAndBufferTest.cpp Compressed blob files, the blob line reader, memory buffers and the file writer. */
#include "core/io/CompressedBlob.h"
#include "core/io/FileWriter.h"
#include "core/memory/Memory.h"
#include "core/memory/MemoryBuffer.h"

#include "platform/Files.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

namespace {

std::vector<uint8_t> fileBytes(const char* name)
{
    std::vector<uint8_t> b;
    plat::readFile(name, b);
    return b;
}

// Builds a blob by hand: the compressed length c in bytes 0 to 3, the content length n in bytes 4
// to 7, then the stream. Both lengths are written as given and not taken from the stream, so a
// test can make them disagree with it.
std::vector<uint8_t> blob(uint32_t c, uint32_t n, const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> b(8);
    for (int i = 0; i < 4; ++i) {
        // The lowest byte goes first: a length of 0x0102 is stored as 02 01 00 00.
        b[size_t(i)] = uint8_t(c >> (8 * i));
        b[size_t(4 + i)] = uint8_t(n >> (8 * i));
    }
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

std::vector<uint8_t> zlibOf(const std::string& text)
{
    // compressBound gives the largest size the result can need. compress then replaces len with
    // the size really used, and the vector is cut to that.
    uLongf len = compressBound(uLong(text.size()));
    std::vector<uint8_t> out(len);
    compress(out.data(), &len, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
    out.resize(len);
    return out;
}

} // namespace

TEST(CompressedBlob, WrittenFilesInflateToTheirBytes)
{
    const std::string text = "line one\r\nline two\n\nlast";
    ASSERT_TRUE(WriteCompressedFile(text.data(), uint32_t(text.size()), "blob.bin"));
    std::vector<uint8_t> bytes = fileBytes("blob.bin");
    ASSERT_GE(bytes.size(), 8u);
    // The shift binds tighter than the OR, so this joins the two low bytes of the content length.
    // They are enough for this text, whose 24 bytes are stored as 24 and 0.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, int(text.size()));
    // Until it inflates, the reader points at the caller's bytes, so the vector has to outlive it.
    TextBlobReader reader(bytes.data(), uint32_t(bytes.size()), "blob.bin");
    ASSERT_TRUE(reader.inflate());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.data()), reader.size()), text);
    // The delimiters are compared by count instead of as a terminated string; there are four of
    // them.
    EXPECT_EQ(std::string(reader.delimiters(), reader.delimiterCount()), "\r \t\n");

    // A null pointer is accepted with a length of 0, and the file written for it still inflates,
    // to no content.
    ASSERT_TRUE(WriteCompressedFile(nullptr, 0, "empty.bin"));
    std::vector<uint8_t> empty = fileBytes("empty.bin");
    TextBlobReader none(empty.data(), uint32_t(empty.size()));
    EXPECT_TRUE(none.inflate());
    EXPECT_EQ(none.size(), 0u);

    LogCapture log;
    EXPECT_FALSE(WriteCompressedFile("x", 1, "no/such/folder/blob.bin"));
    EXPECT_EQ(log.count("ERROR"), 1u);
}

TEST(CompressedBlob, ReadLineFollowsLineFeedsAndKeepsOutOnEmptyLines)
{
    // The array has no terminating zero, so the reader must stop by the length 5.
    const char bytes[] = {'A', '\r', '\n', '\n', 'B'};
    TextBlobReader reader(bytes, 5);
    std::string out = "junk";
    // Only the line feed ends a line. The carriage return stays in the text and counts in the
    // returned length, which is why "A\r" gives 2.
    EXPECT_EQ(reader.readLine(out), 2);
    EXPECT_EQ(out, "A\r");
    EXPECT_EQ(reader.readLine(out), 0);
    // An empty line returns 0 and leaves out as it was, so a caller has to go by the returned
    // length and not by the string.
    EXPECT_EQ(out, "A\r");
    EXPECT_EQ(reader.readLine(out), 1);
    EXPECT_EQ(out, "B");
    // The end of the data is -1, which keeps it apart from the 0 of an empty line, and it stays -1
    // on further calls.
    EXPECT_EQ(reader.readLine(out), -1);
    EXPECT_EQ(reader.readLine(out), -1);
    reader.release();  // never inflated: the caller's bytes stay
    EXPECT_EQ(bytes[4], 'B');
    EXPECT_EQ(reader.readLine(out), -1);
}

TEST(CompressedBlob, DamagedBlobsAreRefusedAndReported)
{
    std::vector<uint8_t> good = zlibOf("hello hello hello");
    std::vector<uint8_t> corrupt = good;
    // The first two bytes of a zlib stream are its header, so flipping byte 4 damages the
    // compressed data behind it.
    corrupt[4] ^= 0xFF;
    // The content is 17 bytes long, so 17 is the honest length and the cases that change it use 5
    // or nearly 4 GiB. In the truncated case the stored length shrinks by 3 along with the stream:
    // the two agree, and only unpacking can find that the end is missing.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"shorter than the header", {1, 2, 3}, "less than its 8-byte header"},
        {"compressed length past the end", blob(uint32_t(good.size()) + 1, 17, good), "compressed bytes but holds"},
        {"huge content claimed", blob(uint32_t(good.size()), 0xFFFFFFF0u, good), "bytes of content from"},
        {"content longer than claimed", blob(uint32_t(good.size()), 5, good), "is damaged"},
        {"corrupt stream", blob(uint32_t(corrupt.size()), 17, corrupt), "is damaged"},
        {"truncated stream", blob(uint32_t(good.size()) - 3, 17, std::vector<uint8_t>(good.begin(), good.end() - 3)), "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case makes the count of one error apply to that case alone.
        LogCapture log;
        TextBlobReader reader(c.bytes.data(), uint32_t(c.bytes.size()), "map.dat");
        EXPECT_FALSE(reader.inflate());
        EXPECT_EQ(reader.data(), c.bytes.data());  // still on the compressed bytes
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains("\"map.dat\"")) << log.text();
        EXPECT_TRUE(log.contains(c.message)) << log.text();
    }
}

// A format that declares its own sizes in its first bytes reads them before the whole is unpacked,
// and refuses a header that claims more than they allow without unpacking it.
TEST(CompressedBlob, TheHeadUnpacksAloneAndALimitRefusesLargerClaimsUnpacked)
{
    const std::string text(5000, 'x');
    const std::vector<uint8_t> bytes = blob(0, 0, {});
    std::vector<uint8_t> packed = zlibOf(text);
    std::vector<uint8_t> file = blob(uint32_t(packed.size()), uint32_t(text.size()), packed);
    TextBlobReader reader(file.data(), uint32_t(file.size()), "big.bin");
    // The size comes from the header, before anything is unpacked.
    EXPECT_EQ(reader.declaredSize(), 5000u);
    std::vector<uint8_t> head;
    ASSERT_TRUE(reader.inflateHead(16, head));
    EXPECT_EQ(std::string(head.begin(), head.end()), std::string(16, 'x'));
    EXPECT_EQ(reader.data(), file.data());  // nothing else changed
    ASSERT_TRUE(reader.inflateHead(100000, head));  // more than the content: the content
    EXPECT_EQ(head.size(), 5000u);
    {
        LogCapture log;
        // The limit is one below the declared 5000 bytes. The refusal leaves the reader on its
        // compressed bytes, so the same reader can still inflate below with a limit of exactly
        // 5000, which is allowed.
        EXPECT_FALSE(reader.inflate(4999));
        EXPECT_EQ(reader.data(), file.data());
        EXPECT_TRUE(log.contains("more than the 4999", "ERROR"));
    }
    ASSERT_TRUE(reader.inflate(5000));
    EXPECT_EQ(reader.size(), 5000u);

    std::vector<uint8_t> corrupt = packed;
    // Bytes 2 and 3 are the first after the zlib header. Damage this early makes even a head of 16
    // bytes fail; damage near the end might lie behind the part that is unpacked.
    corrupt[2] ^= 0xFF;
    corrupt[3] ^= 0xFF;
    const std::vector<uint8_t> damaged = blob(uint32_t(corrupt.size()), 5000, corrupt);
    TextBlobReader bad(damaged.data(), uint32_t(damaged.size()), "bad.bin");
    LogCapture log;
    EXPECT_FALSE(bad.inflateHead(16, head));
    // The vector still held 5000 bytes from the earlier call, so a failed call has to clear it.
    EXPECT_TRUE(head.empty());
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(TextBlobReader(bytes.data(), uint32_t(bytes.size())).inflateHead(8, head));  // no content: no head
    EXPECT_TRUE(head.empty());
}

TEST(MemoryBuffer, GrowsByItsStepAndAlwaysKeepsASpareByte)
{
    std::vector<uint8_t> bytes(100000, 7);
    MemoryBuffer buffer;
    EXPECT_EQ(buffer.append(bytes.data(), 100000), 100000u);
    EXPECT_EQ(buffer.capacity(), 200000u);  // position + n equal to the capacity grows once more
    // A null source adds nothing and reports 0 bytes, whatever length is passed.
    EXPECT_EQ(buffer.append(nullptr, 5), 0u);

    MemoryBuffer stepless(0);  // a step of 0 must still make room
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stepless.append(bytes.data(), 10), 10u);
    EXPECT_EQ(stepless.size(), 30u);
    // The capacity must be strictly greater than the size: 30 bytes need room for at least 31.
    EXPECT_GT(stepless.capacity(), 30u);

    uint8_t* owner = nullptr;
    {
        MemoryBuffer external(16);
        // From here the buffer keeps the caller's pointer up to date. It starts as null, and 26
        // bytes do not fit into one step of 16, so owner has to follow the memory as the buffer
        // grows.
        external.setExternal(&owner, 0);
        external.append("abcdefghijklmnopqrstuvwxyz", 26);
        EXPECT_EQ(owner, external.data());
        // Releasing hands the memory over to the owner, so it outlives the buffer at the end of
        // this block and has to be freed with Mem_Free below.
        external.release();
    }
    EXPECT_EQ(owner[25], 'z');  // the owner still has the bytes
    Mem_Free(owner);
}

TEST(MemoryBuffer, SavingReportsFailures)
{
    MemoryBuffer buffer;
    buffer.append("plain", 5);
    EXPECT_EQ(buffer.saveToFile("buffer.txt"), 1);
    std::string text;
    plat::readFile("buffer.txt", text);
    EXPECT_EQ(text, "plain");
    EXPECT_TRUE(buffer.saveCompressed("buffer.blob"));
    std::vector<uint8_t> blobBytes = fileBytes("buffer.blob");
    // A compressed save has the same layout as a blob file, so the blob reader can unpack it.
    TextBlobReader reader(blobBytes.data(), uint32_t(blobBytes.size()));
    ASSERT_TRUE(reader.inflate());
    EXPECT_EQ(reader.size(), 5u);

    LogCapture log;
    EXPECT_EQ(buffer.saveToFile("no/such/folder/buffer.txt"), 0);
    EXPECT_FALSE(buffer.saveCompressed("no/such/folder/buffer.blob"));
    EXPECT_EQ(log.count("ERROR"), 2u);
}

TEST(FileWriter, ReplacesFilesAndRecordsErrors)
{
    // The old text is longer than the new one on purpose: a writer that did not empty the file
    // first would leave "new contents".
    plat::writeFile("writer.txt", "old contents", 12);
    {
        // The inner block destroys the writer before the file is read back.
        core::FileWriter w("writer.txt");
        EXPECT_TRUE(w.isOpen());
        EXPECT_EQ(w.write("new"), 3u);
        EXPECT_EQ(w.lastError(), 0u);
        EXPECT_EQ(w.fileSize(), 3u);
    }
    std::string text;
    plat::readFile("writer.txt", text);
    EXPECT_EQ(text, "new");

    core::FileWriter none("no/such/folder/writer.txt");
    EXPECT_FALSE(none.isOpen());
    // The open must leave some nonzero error, whose value is not fixed here. After the write
    // without a file the error is exactly kErrorNoFile.
    EXPECT_NE(none.lastError(), 0u);
    EXPECT_EQ(none.write("x"), 0u);
    EXPECT_EQ(none.lastError(), core::FileWriter::kErrorNoFile);
}
