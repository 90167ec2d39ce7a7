/** @file VideoScreenTest.cpp A clip played through the interface's own video screen reaches the frame on a real device. */

#include "render/RenderTestDevice.h"

#include "app/ui/GuiVideoScreen.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "engine/vfs/VFSManager.h"
#include "gui/GuiStartup.h"
#include "render/device/Texture.h"
#include "SoundFiles.h"
#include "support/LogCapture.h"
#include "VideoTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kScreenW = 320, kScreenH = 240;

/// The interface of data/ brought up on the real device, torn down with the toolkit.
struct InterfaceOnDevice {
    explicit InterfaceOnDevice(bool& ok)
    {
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
        for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays", "Textures/Interface"})
            if (!vfs.mount("filesystem", data + folder)) return;
        appui::InterfaceSettings settings;
        settings.viewportWidth = int(kScreenW);
        settings.viewportHeight = int(kScreenH);
        ok = appui::InitInterface(settings);
    }
    ~InterfaceOnDevice()
    {
        appui::ShutdownInterface();
        gui_elements::uninitialize();
    }
    VFS::VFSManager vfs;
    CTextureContainer textures;
};

uint32_t rgbAt(const std::vector<uint8_t>& bgra, uint32_t x, uint32_t y)
{
    const uint8_t* p = &bgra[(size_t(y) * kScreenW + x) * 4];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(VideoScreen, TheClipsPicturesFillTheCentredPanelOfTheFrame)
{
    rendertest::RendererOnDevice r(kScreenW, kScreenH);
    if (!r) GTEST_SKIP() << "no OpenGL 3.3 core device";
    ScratchGameRoot root;
    bool up = false;
    InterfaceOnDevice ui(up);
    ASSERT_TRUE(up);
    LogCapture log;
    // 2:1 on a 4:3 screen: the panel spans the width, 160 rows high, centred (rows 40 to 199).
    writeClipFile("wide.ogv", quickClip(64, 32));

    appui::GuiVideoScreen& screen = appui::videoScreen();
    float panelW = 0, panelH = 0;
    ASSERT_TRUE(screen.panelSize(panelW, panelH)) << "no panel \"VideoPanel_Back\"";
    EXPECT_FALSE(screen.isOverlayShown());
    {
        VideoPlayer player(&screen);
        EXPECT_EQ(player.getTextureName(), "gui_video.tga");
        player.queue = {"wide.ogv"};
        player.start();
        EXPECT_TRUE(screen.isOverlayModal()) << "\"VideoOverlay\" shown as the modal overlay";

        for (int i = 0; i < 3000 && player.getFramesPresented() == 0 && player.update(); ++i) plat::sleepMs(2);
        ASSERT_GT(player.getFramesPresented(), 0);
        ASSERT_TRUE(screen.panelSize(panelW, panelH));
        EXPECT_FLOAT_EQ(panelW, float(kScreenW));
        EXPECT_FLOAT_EQ(panelH, 160.0f);

        std::vector<uint8_t> frame;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(rend::g_device->readRenderTarget(frame, w, h));
        ASSERT_EQ(w, kScreenW);
        ASSERT_EQ(h, kScreenH);
        const uint32_t clear = rgbAt(frame, 4, 4);  // above the panel: the frame's clear colour
        // The clip's bars, left to right: white, yellow, cyan, green, magenta, red (then blue and black).
        int picture = 0, samples = 0, white = 0, whiteSamples = 0, outside = 0;
        for (uint32_t y = 44; y < 196; y += 4)
            for (uint32_t x = 4; x < 236; x += 4) {
                const uint32_t c = rgbAt(frame, x, y);
                picture += c != 0 && c != clear;
                ++samples;
                // The moving square crosses the middle rows of the first bar.
                const bool square = y >= 96 && y < 144;
                if (x >= 36 || square) continue;
                ++whiteSamples;
                white += (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && ((c >> 16) & 0xFF) > 0xC0;
            }
        for (uint32_t x = 0; x < kScreenW; x += 4) {
            outside += rgbAt(frame, x, 20) != clear;
            outside += rgbAt(frame, x, 220) != clear;
        }
        EXPECT_GE(picture, samples * 9 / 10) << "the clip's picture is not on the panel";
        EXPECT_GE(white, whiteSamples * 9 / 10) << "the white bar is not at the panel's left";
        EXPECT_EQ(outside, 0) << "the panel reaches beyond the picture's shape";

        playToEnd(player);
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(screen.isOverlayShown());
        EXPECT_FALSE(screen.isOverlayModal());
    }
    EXPECT_EQ(log.count("ERROR"), 0u) << log.contains("");
}

}  // namespace
