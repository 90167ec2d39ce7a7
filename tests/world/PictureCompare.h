/** @file PictureCompare.h A drawn frame against a picture stored beside the world tests. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/scene/DemoScene.h"

namespace worldtest {

/// Compares a frame (B, G, R, A) with the stored picture tests/world/data/`name`, as the pixel tests allow.
inline void expectMatchesStored(const std::vector<uint8_t>& got, uint32_t w, uint32_t h, const std::string& name)
{
    std::vector<uint8_t> stored;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/tests/world/data/" + name, stored));
    gfx::Image want;
    ASSERT_EQ(gfx::decodeImage(stored.data(), stored.size(), want), 0);
    ASSERT_EQ(want.info.Width, w);
    ASSERT_EQ(want.info.Height, h);
    const rend::ImageDifference d = rend::compareImages(got, want.levels[0], w, h, 24);
    ASSERT_TRUE(d.sizesMatch);
    EXPECT_LE(d.differingPixels, w * h / 200) << "see " << name << " in the test's folder";
    EXPECT_LT(d.meanChannelDifference, 2.0);
}

}  // namespace worldtest
