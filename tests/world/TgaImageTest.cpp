/** @file TgaImageTest.cpp The TGA reader against hand-made files and the graphics layer's writer. */
#include "world/TgaImage.h"

#include <gtest/gtest.h>

#include "platform/gfx/Image.h"
#include "support/LogCapture.h"

namespace {

/// A 2 x 2 image stored bottom-up: (blue, green) at the bottom, (red, white) at the top.
std::vector<uint8_t> twoByTwo(int bits, uint8_t alpha)
{
    std::vector<uint8_t> f(18, 0);
    f[2] = 2;
    f[12] = 2;
    f[14] = 2;
    f[16] = uint8_t(bits);
    auto px = [&](uint8_t b, uint8_t g, uint8_t r) {
        f.insert(f.end(), {b, g, r});
        if (bits == 32) f.push_back(alpha);
    };
    px(255, 0, 0), px(0, 255, 0), px(0, 0, 255), px(255, 255, 255);
    return f;
}

} // namespace

TEST(TgaImage, DecodesTopRowFirstWithAlphaInTheHighByte)
{
    const struct { int bits; uint8_t alpha; uint32_t a; } cases[] = {{24, 0, 0}, {32, 128, 0x80000000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::vector<uint8_t> file = twoByTwo(c.bits, c.alpha);
        TgaImage image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
        ASSERT_EQ(image.pixels().size(), 4u);
        EXPECT_EQ(image.pixels()[0], 0x000000FFu | c.a);
        EXPECT_EQ(image.pixels()[1], 0x00FFFFFFu | c.a);
        EXPECT_EQ(image.pixels()[2], 0x00FF0000u | c.a);
        EXPECT_EQ(image.pixels()[3], 0x0000FF00u | c.a);
    }
}

TEST(TgaImage, ReadsWhatTheGraphicsWriterWrites)
{
    // 3 x 2 pixels, B G R A bytes top row first, as the writer takes them.
    const std::vector<uint8_t> bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    for (bool alpha : {false, true}) {
        const std::vector<uint8_t> file = gfx::encodeTga(bgra.data(), 3, 2, alpha, false, false);
        TgaImage image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), file.size()));
        ASSERT_EQ(image.width(), 3);
        ASSERT_EQ(image.height(), 2);
        for (size_t i = 0; i < 6; ++i) {
            const uint32_t expect = bgra[i * 4 + 2] | bgra[i * 4 + 1] << 8 | bgra[i * 4] << 16 |
                                    (alpha ? uint32_t(bgra[i * 4 + 3]) << 24 : 0u);
            EXPECT_EQ(image.pixels()[i], expect) << i;
        }
    }
}

// A height-map import did nothing and a brush list stopped at the first such brush, without a
// word: the refusal stays, but one WARNING says which file and why.
TEST(TgaImage, RefusesFilesItWouldMisreadWithAWarningNamingTheFileAndWhy)
{
    std::vector<uint8_t> good = twoByTwo(24, 0);
    auto changed = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> f = good;
        f[at] = v;
        return f;
    };
    std::vector<uint8_t> grey = changed(2, 3);
    grey[16] = 8;
    std::vector<uint8_t> mapped = changed(2, 1);
    mapped[1] = 1;
    mapped[16] = 8;
    const std::vector<uint8_t> bgra(16, 7);
    const struct { const char* what; std::vector<uint8_t> bytes; const char* why; } cases[] = {
        {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 10), "is shorter than a TGA header"},
        {"pixel data cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "holds 29 bytes, fewer than its 2 x 2 pixels need"},
        {"16 bits per pixel", changed(16, 16), "has 16-bit pixels"},
        {"a colour map beside true colour", changed(1, 1), "is colour-mapped"},
        {"colour-mapped", mapped, "is colour-mapped"},
        {"greyscale", grey, "is greyscale"},
        {"run-length encoded", gfx::encodeTga(bgra.data(), 2, 2, false, true, false), "is run-length encoded"},
        {"stored top-down", gfx::encodeTga(bgra.data(), 2, 2, false, false, true), "is stored top-down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        TgaImage image;
        EXPECT_FALSE(image.LoadFromMemory(c.bytes.data(), c.bytes.size(), "brush.tga"));
        EXPECT_TRUE(image.pixels().empty());
        EXPECT_EQ(log.count("WARNING"), 1u);
        EXPECT_TRUE(log.contains("\"brush.tga\" " + std::string(c.why), "WARNING")) << log.text();
    }
    // A file that is not there is the caller's to report.
    LogCapture log;
    TgaImage image;
    EXPECT_FALSE(image.Load("no/such/image.tga"));
    EXPECT_EQ(log.total(), 0u);
}

TEST(TgaImage, ZeroHeightIsAnEmptyImage)
{
    std::vector<uint8_t> f = twoByTwo(24, 0);
    f[14] = 0;
    TgaImage image;
    EXPECT_TRUE(image.LoadFromMemory(f.data(), f.size()));
    EXPECT_TRUE(image.pixels().empty());
}
