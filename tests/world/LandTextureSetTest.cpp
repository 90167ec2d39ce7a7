/** @file LandTextureSetTest.cpp Tile placement, the set file and the atlas cache. */
#include "world/LandTextureSet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/LogCapture.h"
#include "world/WorldTestSupport.h"

using namespace worldtest;

TEST(CLandTextureSet, PlacesTilesWithAnInsetAndCutsThePaletteToTheAtlas)
{
    // The height is given in a "number" attribute and the other sizes in "value"; both spellings
    // have to be read for the capacity below to come out right.
    std::string xml = "<TextureSet><SetWidth value=\"2048\"/><SetHeight number=\"2048\"/><TileWidth value=\"256\"/>"
                      "<TileHeight value=\"256\"/><MipMapCount value=\"1\"/>";
    // The atlas holds 2048 / 256 = 8 tiles each way, 64 in all, so the last 6 of these 70 are
    // dropped.
    for (int k = 0; k < 70; ++k) xml += "<TextureTile><TileName value=\"t\"/><Texture value=\"a\\b\\missing.tga\"/></TextureTile>";
    writeText("landtest/Big.xml", xml + "</TextureSet>");
    // A cached atlas from an earlier run would be used as it is, and the missing images would then
    // not be reported.
    plat::deleteFile(std::string(CLandTextureSet::kCacheFolder) + "Big.dds");
    LogCapture log;
    CLandTextureSet set;
    ASSERT_TRUE(set.Load("landtest/Big.xml", nullptr));
    EXPECT_EQ(set.capacity(), 64);
    ASSERT_EQ(set.tiles().size(), 64u);
    // Tile 9 is column 1 of row 1. It covers texels 256 to 512, and an inset of 20 on each side
    // leaves 276 to 492.
    EXPECT_FLOAT_EQ(set.tiles()[9].uL, 276.0f / 2048);
    EXPECT_FLOAT_EQ(set.tiles()[9].uR, 492.0f / 2048);
    EXPECT_FLOAT_EQ(set.tiles()[9].vT, 276.0f / 2048);
    EXPECT_FLOAT_EQ(set.tiles()[0].colour[3], 1.0f);
    EXPECT_EQ(set.atlasName(), "Big.dds");
    // Missing images are white tiles, one ERROR each, named by the file only.
    EXPECT_EQ(log.count("ERROR"), 64u);
    EXPECT_TRUE(log.contains("There is in no texture!!!: missing.tga"));
}

TEST(CLandTextureSet, BuildsTheAtlasOnceAndAgainWhenASourceIsNewer)
{
    const std::string file = writeTestSet("CacheSet", 3);
    const std::string cache = std::string(CLandTextureSet::kCacheFolder) + "CacheSet.dds";
    plat::deleteFile(cache);
    CLandTextureSet set;
    ASSERT_TRUE(set.Load(file, nullptr));
    EXPECT_TRUE(set.builtLastTime());
    EXPECT_EQ(set.cachePath(), cache);
    EXPECT_EQ(set.tiles()[1].colour[1], 128.0f / 255);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile(cache, bytes));
    gfx::Image atlas;
    // A result of 0 means the image was decoded.
    ASSERT_EQ(gfx::decodeImage(bytes.data(), bytes.size(), atlas), 0);
    EXPECT_EQ(atlas.info.Width, 256u);
    EXPECT_EQ(atlas.info.MipLevels, 3u);
    // Tile 1 (column 1) in the top level and the last level; tile 3 was never there (black).
    const auto texel = [&](uint32_t level, uint32_t x, uint32_t y) { return &atlas.level(0, level)[(y * atlas.levelWidth(level) + x) * 4]; };
    // Tiles are 64 texels wide in the top level, so tile 1 starts at x = 64. Two levels down they
    // are 16 wide and it starts at 16; the small offsets keep the samples inside the tile.
    EXPECT_EQ(texel(0, 64 + 5, 5)[0], 40);
    EXPECT_EQ(texel(0, 64 + 5, 5)[1], 170);
    EXPECT_EQ(texel(2, 16 + 2, 2)[1], 170);
    EXPECT_EQ(texel(0, 192 + 5, 5)[3], 0);

    CLandTextureSet again;
    ASSERT_TRUE(again.Load(file, nullptr));
    EXPECT_FALSE(again.builtLastTime());

    // Counted from the cache file's own time and not from the clock, so the source is newer by a
    // clear margin even where file times are coarse.
    const auto later = std::filesystem::last_write_time(plat::nativePath(cache)) + std::chrono::seconds(5);
    std::filesystem::last_write_time(plat::nativePath("landtest/CacheSet_tile2.tga"), later);
    CLandTextureSet edited;
    ASSERT_TRUE(edited.Load(file, nullptr));
    EXPECT_TRUE(edited.builtLastTime());
}

TEST(CLandTextureSet, RefusesMissingAndUnusableSets)
{
    writeText("landtest/NoRoot.xml", "<Other/>");
    writeText("landtest/Broken.xml", "<TextureSet><SetWidth value=\"256\"");
    writeText("landtest/Huge.xml", "<TextureSet><SetWidth value=\"100000\"/><SetHeight value=\"256\"/><TileWidth value=\"64\"/>"
                                   "<TileHeight value=\"64\"/><MipMapCount value=\"1\"/></TextureSet>");
    // A tile of 64 texels can be halved down to 1 in 7 levels, so 9 are too many.
    writeText("landtest/Deep.xml", "<TextureSet><SetWidth value=\"256\"/><SetHeight value=\"256\"/><TileWidth value=\"64\"/>"
                                   "<TileHeight value=\"64\"/><MipMapCount value=\"9\"/></TextureSet>");
    const std::string map = "m";
    // With a map name the folder is dropped and the extension replaced: "x\Absent.set" is looked
    // for as Absent.xml. With a null map the name is used as the path.
    const struct { const char* what; std::string name; const std::string* map; const char* text; size_t errors; } cases[] = {
        {"missing (path form)", "landtest/Absent.xml", nullptr, "donn't load xml with set landtest/Absent.xml", 1},
        {"missing (map form)", "x\\Absent.set", &map, "cant read file Absent.xml", 1},
        {"not XML", "landtest/Broken.xml", nullptr, "donn't load xml with set", 1},
        {"no root", "landtest/NoRoot.xml", nullptr, "", 0},
        {"atlas too large", "landtest/Huge.xml", nullptr, "which no atlas can hold", 1},
        {"more levels than the tile has", "landtest/Deep.xml", nullptr, "which no atlas can hold", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        CLandTextureSet set;
        EXPECT_FALSE(set.Load(c.name, c.map));
        // A file that parses but has another root is refused without any message, hence a count of
        // 0 for that case.
        EXPECT_EQ(log.count("ERROR"), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.contains(c.text, "ERROR"));
        }
    }
}
