/** @file VideoTextureTest.cpp Video pictures land in the material's texture on a real device, remade when the size changes. */

#include "render/RenderTestDevice.h"

#include "app/video/VideoPlayer.h"
#include "render/device/Texture.h"
#include "SoundFiles.h"
#include "VideoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

/// The BGRA bytes of level 0 of a texture, row by row.
std::vector<uint8_t> texturePixels(const TexturePtr& texture)
{
    std::vector<uint8_t> out;
    gfx::Texture* t = texture ? texture->getD3DTexture() : nullptr;
    gfx::D3DLOCKED_RECT lr{};
    // A missing texture or a failed lock gives an empty vector, which the caller notices by its
    // size.
    if (!t || gfx::FAILED(t->LockRect(0, &lr, nullptr, 0))) return out;
    // The locked rows may be longer than the picture, with Pitch bytes from one to the next. Only
    // width * 4 bytes of each are copied, 192 for a width of 48, so the result is packed like the
    // decoder's buffer and can be compared with it in one piece.
    const size_t row = size_t(texture->getWidth()) * 4;
    for (int y = 0; y < texture->getHeight(); ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch);
        out.insert(out.end(), src, src + row);
    }
    t->UnlockRect(0);
    return out;
}

TEST(VideoTexture, EachPictureIsCopiedIntoTheMaterialsTextureOfItsSize)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    ScratchGameRoot root;
    CTextureContainer textures;
    writeClipFile("wide.ogv", quickClip(48, 16));
    writeClipFile("small.ogv", quickClip(32, 24));
    FakeScreen screen;
    VideoPlayer player(&screen);
    player.queue = {"wide.ogv", "small.ogv"};
    player.start();

    bool sawWide = false, sawSmall = false;
    for (int i = 0; i < 3000 && player.update(); ++i) {
        const Theora::Decoder* d = player.getDecoder();
        // The decoder may be null, and its buffer is null until a picture has been converted.
        if (d && d->getRGBData() && player.getFramesPresented() > 0) {
            const TexturePtr& t = player.getTexture();
            ASSERT_TRUE(t);
            if (t->getWidth() != d->getWidth()) continue;  // the next picture of a new clip is not presented yet
            EXPECT_EQ(textures.FindTexture("video_tex.dds"), t) << "registered under the material's name";
            EXPECT_EQ(t->getHeight(), d->getHeight());
            const std::vector<uint8_t> pixels = texturePixels(t);
            const size_t size = size_t(d->getWidth()) * size_t(d->getHeight()) * 4;
            // Must stop the test on a mismatch, since memcmp below reads `size` bytes from both
            // sides.
            ASSERT_EQ(pixels.size(), size);
            EXPECT_EQ(std::memcmp(pixels.data(), d->getRGBData(), size), 0);
            (d->getWidth() == 48 ? sawWide : sawSmall) = true;
        }
        plat::sleepMs(2);
    }
    // The loop skips rounds and may even end without comparing anything; these flags prove that
    // both sizes were really checked.
    EXPECT_TRUE(sawWide);
    EXPECT_TRUE(sawSmall);
}

}  // namespace
