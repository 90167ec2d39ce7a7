/** @file PictureCompare.h A drawn frame against a picture stored in tests/render/data/. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/scene/DemoScene.h"

namespace rendtest {

/**
 * Compares a frame (B, G, R, A) with the stored picture tests/render/data/`name`. The drawn frame
 * is written beside the test under that name, for a look when they differ.
 */
inline void expectMatchesStored(const std::vector<uint8_t>& got, uint32_t w, uint32_t h, const std::string& name)
{
    gfx::writePng(name, w, h, got.data());
    std::vector<uint8_t> stored;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/tests/render/data/" + name, stored)) << name;
    gfx::Image want;
    ASSERT_EQ(gfx::decodeImage(stored.data(), stored.size(), want), 0);
    ASSERT_EQ(want.info.Width, w);
    ASSERT_EQ(want.info.Height, h);
    // The software rasteriser may round an edge differently from the machine that stored the picture.
    const rend::ImageDifference d = rend::compareImages(got, want.levels[0], w, h, 24);
    EXPECT_LE(d.differingPixels, w * h / 100) << "see " << name << " in the test's folder";
    EXPECT_LT(d.meanChannelDifference, 2.0);
}

}  // namespace rendtest
