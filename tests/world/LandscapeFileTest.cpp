/** @file LandscapeFileTest.cpp Packed landscape files: the round trip, and claims larger than the block they hold. */
#include "world/LandscapeFile.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include "support/LogCapture.h"
#include "world/Landscape.h"
#include "world/WorldTestSupport.h"

using namespace worldtest;

namespace {

/// A packed file: the u32 packed size, the u32 size it claims for the content, the zlib stream.
std::vector<uint8_t> packedFile(const std::vector<uint8_t>& content, uint32_t claimed)
{
    uLongf len = compressBound(uLong(content.size()));
    std::vector<uint8_t> stream(len);
    compress(stream.data(), &len, content.data(), uLong(content.size()));
    stream.resize(len);
    std::vector<uint8_t> file(8);
    for (int i = 0; i < 4; ++i) {
        file[size_t(i)] = uint8_t(uint32_t(len) >> (8 * i));
        file[size_t(4 + i)] = uint8_t(claimed >> (8 * i));
    }
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

}  // namespace

TEST(LandscapeFile, WrittenFilesLoadBack)
{
    const std::string set = writeTestSet("PackedFile");
    std::vector<uint8_t> block;
    {
        CLandscape land(nullptr);
        land.Create(16, 16, 20);
        land.setSetName(set);
        land.SetHeightCircle(8, 8, 3, 12);
        block = saved(land);
        ASSERT_TRUE(writeLandscapeFile(land, "packed.land"));
    }
    std::vector<uint8_t> read;
    ASSERT_TRUE(readLandscapeFile("packed.land", read));
    EXPECT_EQ(read, block);
    CLandscape land(nullptr);
    ASSERT_TRUE(loadLandscapeFile(land, "packed.land"));
    EXPECT_EQ(land.GetGridVertex(8, 8).y, 12.0f);
}

// A file of a few hundred kilobytes could claim half a gigabyte of content and have it unpacked
// (and copied) before the block's own sides showed it to be too large: the claim is checked
// against the sides the block's head declares, before anything more is unpacked.
TEST(LandscapeFile, AClaimBeyondTheBlocksOwnSidesIsRefusedBeforeUnpacking)
{
    const std::string set = writeTestSet("Claimed");
    std::vector<uint8_t> block;
    {
        CLandscape land(nullptr);
        land.Create(16, 16, 20);
        land.setSetName(set);
        block = saved(land);
    }
    // The block padded with zeros, packed small: the claim fits the packing ratio but not the block.
    std::vector<uint8_t> padded = block;
    padded.resize(block.size() + (1u << 20), 0);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        bool loads;
        const char* message;
    } cases[] = {
        {"the block as it is", packedFile(block, uint32_t(block.size())), true, ""},
        {"a megabyte of padding behind the block", packedFile(padded, uint32_t(padded.size())), false, "the landscape its head describes holds"},
        {"a head cut short claiming much", packedFile(std::vector<uint8_t>(block.begin(), block.begin() + 20), 1u << 26),
         false, "bytes of content from"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("claim.land", c.file);
        LogCapture log;
        std::vector<uint8_t> read;
        EXPECT_EQ(readLandscapeFile("claim.land", read), c.loads);
        if (c.loads) {
            EXPECT_EQ(read, block);
            continue;
        }
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(c.message, "ERROR")) << log.text();
        EXPECT_TRUE(log.contains("claim.land", "ERROR"));
    }
}
