/** @file InterfaceOnDevice.h The game's interface data read as start-up reads it, on the real (offscreen) device, for frames drawn against stored pictures. */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OverlaySupport.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "engine/vfs/VFSManager.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/device/Texture.h"
#include "support/GameTexts.h"
#include "support/LogCapture.h"

namespace guitest {

using testsupport::GameTexts;

/**
 * The interface's materials, fonts, overlays and pictures of data/ mounted and read as the game reads
 * them at start-up (any fault logged fails the test), on a real device of the given size. A test
 * without an OpenGL 3.3 core device is skipped. Derived fixtures make their world after SetUp and
 * drop it before TearDown.
 *
 * A plain interface (`Plain`) is the toolkit's alone: no game texts, captions as the scripts write
 * them, the toolkit's own 1024 x 768 layout viewport unless `viewport` says so, and the log left to
 * the test; `moreFolders` of data/ are mounted after the interface's own.
 */
class InterfaceOnDevice : public OverlayFixture {
protected:
    InterfaceOnDevice(uint32_t width, uint32_t height, bool withArgStrings) : width(width), height(height), withArgStrings(withArgStrings) {}
    struct Plain {
        bool viewport = true;  ///< the layout viewport is the device's size
        std::vector<const char*> moreFolders;
    };
    InterfaceOnDevice(uint32_t width, uint32_t height, Plain plain)
        : width(width), height(height), withArgStrings(false), gameTexts(false), plain(std::move(plain))
    {
    }

    void SetUp() override
    {
        device = std::make_unique<rendertest::RendererOnDevice>(width, height);
        if (gameTexts) {
            texts = std::make_unique<GameTexts>(withArgStrings);  // before the scripts are read: their captions take the game's texts
            ASSERT_TRUE(texts->loaded);
        }
        if (!*device) GTEST_SKIP() << "no OpenGL 3.3 core device";
        OverlayFixture::SetUp();
        widgetFactories = makeWidgetFactories();
        for (auto& f : widgetFactories) registry->registerFactory(f.get());
        vfs = std::make_unique<VFS::VFSManager>();
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
        for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays", "Textures/Interface"})
            ASSERT_TRUE(vfs->mount("filesystem", data + folder)) << folder;
        for (const char* folder : plain.moreFolders) ASSERT_TRUE(vfs->mount("filesystem", data + folder)) << folder;
        textures = std::make_unique<CTextureContainer>();
        appui::InterfaceSettings settings;
        if (!gameTexts) {
            if (plain.viewport) {
                settings.viewportWidth = int(width);
                settings.viewportHeight = int(height);
            }
            ASSERT_TRUE(appui::InitInterface(settings));
            return;
        }
        settings.viewportWidth = int(width);
        settings.viewportHeight = int(height);
        settings.translator = &globalStrings();  // the captions the scripts name by key, in the game's words
        LogCapture log;
        ASSERT_TRUE(appui::InitInterface(settings));
        for (const auto& e : log.entries())
            if (e.level != "MESSAGE") ADD_FAILURE() << e.level << ": " << e.text;
    }
    void TearDown() override
    {
        if (!device || !*device) return;
        appui::ShutdownInterface();
        painter.reset();
        OverlayFixture::TearDown();
        textures.reset();
        vfs.reset();
        device.reset();
        texts.reset();
    }
    bool hasDevice() const { return device && *device; }
    /// The interface drawn and read back (B, G, R, A), also written as a PNG of that name into the run folder.
    void drawFrame(std::vector<uint8_t>& got, const std::string& pngName)
    {
        painter = std::make_unique<CInterfaceAll>();
        painter->RepaintWindows(nullptr, false, nullptr);
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(rend::g_device->readRenderTarget(got, w, h));
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        ASSERT_TRUE(gfx::writePng(pngName, width, height, got.data()));
    }

    const uint32_t width, height;
    const bool withArgStrings;
    const bool gameTexts = true;
    Plain plain;
    std::unique_ptr<GameTexts> texts;
    std::unique_ptr<rendertest::RendererOnDevice> device;
    std::unique_ptr<VFS::VFSManager> vfs;
    std::unique_ptr<CTextureContainer> textures;
    std::unique_ptr<CInterfaceAll> painter;
    std::vector<std::unique_ptr<GuiElementFactory>> widgetFactories;
};

}  // namespace guitest
