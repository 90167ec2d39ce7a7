/** @file PictureCompare.h A drawn frame against a picture stored in a test folder's data/. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/scene/DemoScene.h"

namespace testsupport {

/**
 * Compares a frame (B, G, R, A) with the stored picture tests/`folder`/data/`name`. A pixel counts as
 * different past 24 in a channel (the software rasteriser and FreeType may round an edge differently
 * from the machine that stored the picture); at most one pixel in `differingDivisor` may differ.
 * `shownAs` names the file the test wrote its frame to, for a look when they differ.
 */
inline void expectMatchesStoredPicture(const std::vector<uint8_t>& got, uint32_t w, uint32_t h, const std::string& folder,
                                       const std::string& name, uint32_t differingDivisor, const std::string& shownAs)
{
    std::vector<uint8_t> stored;
    ASSERT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/tests/" + folder + "/data/" + name, stored)) << name;
    gfx::Image want;
    ASSERT_EQ(gfx::decodeImage(stored.data(), stored.size(), want), 0);
    ASSERT_EQ(want.info.Width, w);
    ASSERT_EQ(want.info.Height, h);
    const rend::ImageDifference d = rend::compareImages(got, want.levels[0], w, h, 24);
    ASSERT_TRUE(d.sizesMatch);
    EXPECT_LE(d.differingPixels, w * h / differingDivisor) << "see " << shownAs << " in the test's folder";
    EXPECT_LT(d.meanChannelDifference, 2.0);
}

}  // namespace testsupport
