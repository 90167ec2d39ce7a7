/** @file YCbCrConvertTest.cpp Known colours through the integer tables, for each chroma layout and an offset picture. */

#include "app/video/YCbCrConvert.h"
#include "platform/VectorLevel.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Theora::Chroma;

/// A coded frame of w × h with uniform planes, and helpers to paint one picture pixel.
struct Frame {
    int w, h, xs, ys;
    std::vector<uint8_t> y, cb, cr;
    Frame(int width, int height, Chroma c)
        : w(width), h(height), xs(c == Chroma::C444 ? 0 : 1), ys(c == Chroma::C420 ? 1 : 0),
          y(size_t(w * h), 16), cb(size_t((w >> xs) * (h >> ys)), 128), cr(cb.size(), 128)
    {
    }
    void set(int x, int yy, uint8_t Y, uint8_t Cb, uint8_t Cr)
    {
        y[size_t(yy * w + x)] = Y;
        cb[size_t((yy >> ys) * (w >> xs) + (x >> xs))] = Cb;
        cr[size_t((yy >> ys) * (w >> xs) + (x >> xs))] = Cr;
    }
    std::array<Theora::Plane, 3> planes() const
    {
        return {Theora::Plane{w, h, w, y.data()}, Theora::Plane{w >> xs, h >> ys, w >> xs, cb.data()},
                Theora::Plane{w >> xs, h >> ys, w >> xs, cr.data()}};
    }
};

std::array<int, 3> rgbAt(const std::vector<uint8_t>& out, int width, int x, int y)
{
    const size_t i = (size_t(y) * width + x) * 4;  // BGRX
    return {out[i + 2], out[i + 1], out[i]};
}

TEST(YCbCrConvert, KnownColoursComeOutOfTheStudioRangeTables)
{
    const struct {
        uint8_t y, cb, cr;
        std::array<int, 3> rgb;
    } cases[] = {
        {16, 128, 128, {0, 0, 0}},         // black
        {235, 128, 128, {254, 254, 254}},  // white: 219 × 9535.988 truncated, shifted by 13
        {255, 128, 255, {255, 174, 255}},
        {0, 128, 255, {184, 0, 0}},  // the luma table goes negative below 16, it is not limited
        {81, 90, 240, {254, 0, 0}},  // studio-range red
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.y));
        Frame f(2, 2, Chroma::C420);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) f.set(x, y, c.y, c.cb, c.cr);
        std::vector<uint8_t> out(16, 0xEE);
        const auto p = f.planes();
        ASSERT_TRUE(Theora::convertYCbCr(p.data(), Chroma::C420, {0, 0, 2, 2}, {}, false, out.data()));
        EXPECT_EQ(rgbAt(out, 2, 1, 1), c.rgb);
        EXPECT_EQ(out[3], 0xEE) << "the fourth byte is not written";
    }
}

TEST(YCbCrConvert, EachChromaLayoutReadsItsOwnSampleInsideAnOffsetPicture)
{
    // A 16 × 8 coded frame; the picture is 5 × 3 at (3, 1), so it starts on an odd column.
    for (Chroma c : {Chroma::C420, Chroma::C422, Chroma::C444}) {
        SCOPED_TRACE(int(c));
        Frame f(16, 8, c);
        f.set(0, 0, 235, 128, 128);  // outside the picture: must not show
        f.set(3, 1, 81, 90, 240);    // the picture's first pixel: red
        f.set(7, 3, 41, 240, 110);   // the picture's last pixel: blue
        std::vector<uint8_t> out(5 * 3 * 4, 0);
        const auto p = f.planes();
        ASSERT_TRUE(Theora::convertYCbCr(p.data(), c, {3, 1, 5, 3}, {}, false, out.data()));
        EXPECT_EQ(rgbAt(out, 5, 0, 0), (std::array<int, 3>{254, 0, 0}));
        const auto last = rgbAt(out, 5, 4, 2);
        EXPECT_LT(last[0], 20);
        EXPECT_GT(last[2], 240);
        // A pixel that shares no chroma sample with the painted ones stays black.
        EXPECT_EQ(rgbAt(out, 5, 2, 0), (std::array<int, 3>{0, 0, 0}));
    }
}

TEST(YCbCrConvert, TheBlockPathOfEvenPicturesMatchesPixelByPixelConversion)
{
    Frame f(16, 8, Chroma::C420);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) f.set(x, y, uint8_t(16 + x * 13 + y * 7), uint8_t(40 + x * 11), uint8_t(200 - y * 19));
    const auto p = f.planes();
    const Theora::PictureRegion region{2, 2, 10, 6};
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        std::vector<uint8_t> whole(10 * 6 * 4, 0);
        ASSERT_TRUE(Theora::convertYCbCr(p.data(), Chroma::C420, region, {}, flip, whole.data()));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                std::vector<uint8_t> one(4, 0);  // a one-pixel region goes the pixel-by-pixel way
                ASSERT_TRUE(Theora::convertYCbCr(p.data(), Chroma::C420, {2 + x, 2 + y, 1, 1}, {}, false, one.data()));
                const int row = flip ? 5 - y : y;
                EXPECT_EQ(rgbAt(whole, 10, x, row), rgbAt(one, 1, 0, 0)) << x << "," << y;
            }
    }
}

TEST(YCbCrConvert, FlipAndThreeBytePixels)
{
    Frame f(4, 2, Chroma::C444);
    f.set(0, 0, 235, 128, 128);  // white at the top left
    std::vector<uint8_t> out(4 * 2 * 3, 0);
    const auto p = f.planes();
    const Theora::PixelLayout rgb24{3, 0, 1, 2};
    ASSERT_TRUE(Theora::convertYCbCr(p.data(), Chroma::C444, {0, 0, 4, 2}, rgb24, true, out.data()));
    EXPECT_EQ(out[0], 0);  // the first row written is the bottom one
    EXPECT_EQ(out[4 * 3 + 0], 254);
    EXPECT_EQ(out[4 * 3 + 2], 254);
}

// Every vector level gives the scalar code's bytes: all 256 values of each plane go through the vector columns
// and the scalar tail of an odd-sized region, both pixel orders, flipped and not, and the fourth byte is kept.
TEST(YCbCrConvert, EveryInstructionSetGivesTheScalarBytes)
{
    // One 64-pixel group, a 32 and a 16 behind it and a 14-pixel tail, inside a 136 x 72 frame.
    const int w = 126, h = 68;
    Frame f(136, 72, Chroma::C420);
    uint32_t seed = 7;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Each sample value appears in both planes' vector and tail columns.
            f.y[size_t(y * f.w + x)] = uint8_t((x + y * 97) & 255);
            if ((x & 1) == 0 && (y & 1) == 0) {
                f.cb[size_t((y / 2) * (f.w / 2) + x / 2)] = uint8_t((x / 2 * 5 + y / 2 * 37) & 255);
                f.cr[size_t((y / 2) * (f.w / 2) + x / 2)] = uint8_t(seed >> 24);
            }
        }
    const auto p = f.planes();
    // Kept to the portable level by the environment, the conversion uses no vectors wider than x86-64's own.
    if (plat::portableVectorsForced()) {
        EXPECT_LE(int(Theora::bestSimdLevel()), int(Theora::SimdLevel::Sse2));
    }
    const Theora::PictureRegion region{6, 2, w, h};
    const Theora::PixelLayout layouts[] = {{4, 2, 1, 0}, {4, 0, 1, 2}};
    for (const Theora::PixelLayout& layout : layouts)
        for (bool flip : {false, true}) {
            SCOPED_TRACE(testing::Message() << "red at " << layout.red << (flip ? ", flipped" : ""));
            std::vector<uint8_t> scalar(size_t(w * h * 4), 0x5A);
            ASSERT_TRUE(Theora::convertYCbCr(p.data(), Chroma::C420, region, layout, flip, scalar.data(),
                                             Theora::SimdLevel::Scalar));
            for (Theora::SimdLevel level : {Theora::SimdLevel::Sse2, Theora::SimdLevel::Avx2, Theora::SimdLevel::Avx512,
                                            Theora::SimdLevel::Auto}) {
                SCOPED_TRACE(int(level));
                std::vector<uint8_t> vec(scalar.size(), 0x5A);
                ASSERT_TRUE(Theora::convertYCbCr(p.data(), Chroma::C420, region, layout, flip, vec.data(), level));
                EXPECT_EQ(vec, scalar);
            }
            for (size_t i = 3; i < scalar.size(); i += 4) ASSERT_EQ(scalar[i], 0x5A) << "the fourth byte is kept";
        }
}

TEST(YCbCrConvert, RefusesARegionOutsideThePlanes)
{
    Frame f(8, 8, Chroma::C420);
    std::vector<uint8_t> out(8 * 8 * 4);
    const auto p = f.planes();
    EXPECT_FALSE(Theora::convertYCbCr(p.data(), Chroma::C420, {4, 4, 8, 8}, {}, false, out.data()));
    EXPECT_FALSE(Theora::convertYCbCr(p.data(), Chroma::C420, {0, 0, 0, 8}, {}, false, out.data()));
    EXPECT_FALSE(Theora::convertYCbCr(p.data(), Chroma::C420, {0, 0, 8, 8}, {5, 0, 1, 2}, false, out.data()));
}

}  // namespace
