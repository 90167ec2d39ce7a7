/** @file EditorPicturesTest.cpp Pictures the editor lays on the map: the earth road's read as packed earth, with no
 * dark line along, across or aslant them (two ruts and a slanting grain once read as rails and sleepers), and the
 * land brush's square frames the tiles it paints without hiding them, and the ground's tiles repeat without a seam. */
#include "platform/gfx/Image.h"
#include "world/LandTextureSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A road picture as the game reads it, u along the road (x), v across it (rows).
struct RoadPicture {
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> bgra;
    float luminance(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &bgra[(size_t(y) * w + x) * 4];
        return 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
    }
    uint8_t alpha(uint32_t x, uint32_t y) const { return bgra[(size_t(y) * w + x) * 4 + 3]; }
    bool opaqueRow(uint32_t y) const { return alpha(0, y) == 255; }
};

RoadPicture load(const std::string& relative)
{
    const std::string path = std::string(TARNVALE_SOURCE_DIR) + "/data/" + relative;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gfx::Image image;
    RoadPicture picture;
    if (bytes.empty() || gfx::decodeImage(bytes.data(), bytes.size(), image) != 0 || image.levels.empty()) return picture;
    picture.w = image.info.Width;
    picture.h = image.info.Height;
    picture.bgra = image.levels[0];
    return picture;
}

const char* const kEarthRoads[] = {"Misc/Splines/road_dirt.tga", "Misc/Road.tga"};

class EarthRoadPicture : public testing::TestWithParam<const char*> {};

TEST_P(EarthRoadPicture, IsEarthBrownOpaqueAlongTheMiddleAndFadesIntoTheGroundAtBothSides)
{
    const RoadPicture road = load(GetParam());
    ASSERT_GE(road.w, 16u);
    ASSERT_GE(road.h, 16u);
    double r = 0, g = 0, b = 0;
    size_t n = 0;
    for (uint32_t y = 0; y < road.h; ++y) {
        if (!road.opaqueRow(y)) continue;
        for (uint32_t x = 0; x < road.w; ++x, ++n) {
            const uint8_t* p = &road.bgra[(size_t(y) * road.w + x) * 4];
            b += p[0];
            g += p[1];
            r += p[2];
        }
    }
    ASSERT_GT(n, size_t(road.w) * road.h / 2) << "less than half of the road is solid";
    r /= double(n), g /= double(n), b /= double(n);
    EXPECT_GT(r, g + 10) << "earth is redder than it is green";
    EXPECT_GT(g, b + 10) << "earth is greener than it is blue";
    EXPECT_GT(r, 80.0);
    EXPECT_LT(r, 180.0);
    for (uint32_t x = 0; x < road.w; x += 7) {
        EXPECT_LT(road.alpha(x, 0), 64) << "the near edge at u " << x << " is not faded";
        EXPECT_LT(road.alpha(x, road.h - 1), 64) << "the far edge at u " << x << " is not faded";
        EXPECT_EQ(road.alpha(x, road.h / 2), 255) << "the crown at u " << x << " is not solid";
    }
}

/// The mean luminance of each line of the solid part that runs in the direction (dx, 1) across the rows, or along
/// the rows when along is set; lines along the road wrap round at the picture's end, as the road repeats it.
std::vector<float> lineMeans(const RoadPicture& road, bool along, int dx)
{
    std::vector<float> means;
    if (along) {
        for (uint32_t y = 0; y < road.h; ++y) {
            if (!road.opaqueRow(y)) continue;
            float sum = 0;
            for (uint32_t x = 0; x < road.w; ++x) sum += road.luminance(x, y);
            means.push_back(sum / float(road.w));
        }
        return means;
    }
    for (uint32_t start = 0; start < road.w; ++start) {
        float sum = 0;
        int count = 0;
        for (uint32_t y = 0; y < road.h; ++y) {
            if (!road.opaqueRow(y)) continue;
            const int x = ((int(start) + dx * int(y)) % int(road.w) + int(road.w)) % int(road.w);
            sum += road.luminance(uint32_t(x), y);
            ++count;
        }
        means.push_back(count ? sum / float(count) : 0.0f);
    }
    return means;
}

struct LineCase {
    const char* name;
    bool along;
    int dx;
};

TEST_P(EarthRoadPicture, NoLineAlongAcrossOrAslantItIsDarkerThanTheGroundBesideIt)
{
    const RoadPicture road = load(GetParam());
    ASSERT_GE(road.w, 16u);
    const LineCase cases[] = {
        {"along the road (a rut)", true, 0},     {"across the road (a sleeper)", false, 0},
        {"aslant one way (a grain)", false, 1},  {"aslant the other way (a grain)", false, -1},
        {"steeply aslant one way", false, 2},    {"steeply aslant the other way", false, -2},
    };
    for (const LineCase& c : cases) {
        const std::vector<float> means = lineMeans(road, c.along, c.dx);
        ASSERT_GT(means.size(), 8u) << c.name;
        const int n = int(means.size());
        // A line counts as dark when it is 6 % darker than the lines three pixels to either side of it; along the
        // road the sides are the road's own solid rows, across it they wrap round as the picture repeats.
        for (int i = 0; i < n; ++i) {
            const int lo = c.along ? i - 3 : (i - 3 + n) % n, hi = c.along ? i + 3 : (i + 3) % n;
            if (lo < 0 || hi >= n) continue;
            const float beside = std::min(means[size_t(lo)], means[size_t(hi)]);
            EXPECT_GT(means[size_t(i)], beside * 0.94f) << "a dark line " << c.name << " at " << i << ": " << means[size_t(i)]
                                                        << " beside " << beside;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RoadPictures, EarthRoadPicture, testing::ValuesIn(kEarthRoads));

// The square is drawn with the alpha test and without blending: a pixel that is not clear shows as solid colour, so
// a lightly filled middle covered the ground under the brush with flat yellow and hid the paint being laid.
TEST(BrushPicture, TheLandBrushsSquareIsASolidFrameAroundAClearMiddle)
{
    const RoadPicture square = load("Textures/Editor/Brush.tga");
    ASSERT_GE(square.w, 16u);
    ASSERT_EQ(square.w, square.h);
    const uint32_t n = square.w;
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(square.alpha(i, 0), 255) << "top edge at " << i;
        EXPECT_EQ(square.alpha(i, n - 1), 255) << "bottom edge at " << i;
        EXPECT_EQ(square.alpha(0, i), 255) << "left edge at " << i;
        EXPECT_EQ(square.alpha(n - 1, i), 255) << "right edge at " << i;
    }
    int covered = 0;
    for (uint32_t y = n / 8; y < n - n / 8; ++y)
        for (uint32_t x = n / 8; x < n - n / 8; ++x) covered += square.alpha(x, y) != 0;
    EXPECT_EQ(covered, 0) << "pixels of the middle that the alpha test keeps";
}

}  // namespace

namespace {

/// The tile images of the shipped texture set, as the set file names them.
std::vector<std::string> landTileFiles()
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/LandTextures/Meadow.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    std::vector<std::string> files;
    const std::regex texture(R"re(<Texture value="(?:[^"\\]*\\)*([^"\\]+)")re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), texture); it != std::sregex_iterator(); ++it)
        files.push_back((*it)[1]);
    return files;
}

}  // namespace

// The ground repeats the part of each atlas tile inside the landscape's inset every four cells: the last texel of
// that part meets its first. A picture seamless only over its whole side put a seam there, a grid of lines and
// shifted patches over every map and across every stroke painted with it.
TEST(LandTiles, EachRepeatsOnTheGroundWithoutASeam)
{
    const std::vector<std::string> files = landTileFiles();
    ASSERT_EQ(files.size(), 6u);
    constexpr int kSide = 256, kIn = CLandTextureSet::kInset;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const RoadPicture image = load("LandTextures/" + file);
        ASSERT_GT(image.w, 0u);
        RoadPicture tile;
        tile.w = tile.h = kSide;
        tile.bgra = gfx::resizeImage(image.bgra.data(), image.w, image.h, kSide, kSide);
        for (bool acrossColumns : {true, false}) {
            auto at = [&](int along, int other) {
                return acrossColumns ? tile.luminance(uint32_t(along), uint32_t(other)) : tile.luminance(uint32_t(other), uint32_t(along));
            };
            float step = 0, seam = 0;
            int steps = 0;
            for (int other = kIn; other < kSide - kIn; ++other) {
                for (int along = kIn; along + 1 < kSide - kIn; ++along, ++steps) step += std::abs(at(along + 1, other) - at(along, other));
                seam += std::abs(at(kIn, other) - at(kSide - kIn - 1, other));
            }
            step /= float(steps);
            seam /= float(kSide - 2 * kIn);
            EXPECT_LT(seam, 2.0f * step + 0.5f) << (acrossColumns ? "where the tile meets itself left to right"
                                                                  : "where the tile meets itself top to bottom");
        }
    }
}
