/** @file InterfacePicture.h The game's interface read from data/ as at start-up on the real device, and one painted frame of it read back. */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../gui/OverlaySupport.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "core/text/StringTable.h"
#include "engine/vfs/VFSManager.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/device/Texture.h"
#include "support/LogCapture.h"

namespace testsupport {

/// The game's own string tables and text records while it lives; the tables the process had before come back after.
struct GameTexts {
    GameTexts()
    {
        strings.assign(globalStrings());
        specStrings.assign(globalSpecStrings());
        records = globalTextRecords();
        const std::string folder = std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/";
        loaded = globalStrings().load((folder + "strings.st").c_str()) && globalSpecStrings().load((folder + "SpecStrings.st").c_str()) &&
                 globalTextRecords().load((folder + "texts.stt").c_str());
    }
    ~GameTexts()
    {
        globalStrings().assign(strings);
        globalSpecStrings().assign(specStrings);
        globalTextRecords() = records;
    }
    CStringTable strings, specStrings;
    TextRecordTable records;
    bool loaded = false;
};

/**
 * The interface's folders of data/ mounted and read as the game reads them at start-up, with the
 * game's texts, on a `kWidth` × `kHeight` device (skipped without an OpenGL 3.3 core device). Any
 * log entry but a MESSAGE while it is read fails the test: the scripts and pictures must read
 * without a fault. A test makes what it draws in afterInterface and drops it in beforeShutdown.
 */
class InterfacePictureFixture : public guitest::OverlayFixture {
protected:
    static constexpr uint32_t kWidth = 800, kHeight = 600;

    void SetUp() override
    {
        device = std::make_unique<rendertest::RendererOnDevice>(kWidth, kHeight);
        texts = std::make_unique<GameTexts>();  // before the scripts are read: their captions take the game's texts
        ASSERT_TRUE(texts->loaded);
        if (!*device) GTEST_SKIP() << "no OpenGL 3.3 core device";
        OverlayFixture::SetUp();
        widgetFactories = gui_elements::makeWidgetFactories();
        for (auto& f : widgetFactories) registry->registerFactory(f.get());
        vfs = std::make_unique<VFS::VFSManager>();
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
        for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays", "Textures/Interface"})
            ASSERT_TRUE(vfs->mount("filesystem", data + folder)) << folder;
        textures = std::make_unique<CTextureContainer>();
        appui::InterfaceSettings settings;
        settings.viewportWidth = int(kWidth);
        settings.viewportHeight = int(kHeight);
        settings.translator = &globalStrings();  // the captions the scripts name by key, in the game's words
        LogCapture log;
        ASSERT_TRUE(appui::InitInterface(settings));
        for (const auto& e : log.entries())
            if (e.level != "MESSAGE") ADD_FAILURE() << e.level << ": " << e.text;
        afterInterface();
    }
    void TearDown() override
    {
        if (!device || !*device) return;
        beforeShutdown();
        appui::ShutdownInterface();
        painter.reset();
        OverlayFixture::TearDown();
        textures.reset();
        vfs.reset();
        device.reset();
        texts.reset();
    }
    virtual void afterInterface() {}
    virtual void beforeShutdown() {}

    /** Paints the interface once and reads the frame back (B, G, R, A), written to `file` for a look. */
    void paint(const std::string& file, std::vector<uint8_t>& frame)
    {
        painter = std::make_unique<CInterfaceAll>();
        painter->RepaintWindows(nullptr, false, nullptr);
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(rend::g_device->readRenderTarget(frame, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        ASSERT_TRUE(gfx::writePng(file, kWidth, kHeight, frame.data()));
    }

    std::unique_ptr<GameTexts> texts;
    std::unique_ptr<rendertest::RendererOnDevice> device;
    std::unique_ptr<VFS::VFSManager> vfs;
    std::unique_ptr<CTextureContainer> textures;
    std::unique_ptr<CInterfaceAll> painter;
    std::vector<std::unique_ptr<gui_elements::GuiElementFactory>> widgetFactories;
};

}  // namespace testsupport
