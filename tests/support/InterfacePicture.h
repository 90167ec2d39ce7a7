/** @file InterfacePicture.h The game's interface data read as at start-up on a test device, painted and read back. */
#pragma once

#include <gtest/gtest.h>

#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "core/text/StringTable.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/RenderDevice.h"
#include "render/device/Texture.h"
#include "support/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/**
 * The interface folders of data/ mounted, the textures' container, and the interface started as the
 * game starts it (captions in the loaded game texts). Make it after the element registry and the
 * overlay manager; shut it down before they go, and delete it after. A start that logs anything but
 * MESSAGE entries fails the test, naming each entry.
 */
class InterfaceOnDevice {
public:
    void start(uint32_t width, uint32_t height)
    {
        vfs = std::make_unique<VFS::VFSManager>();
        const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
        for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays", "Textures/Interface"})
            ASSERT_TRUE(vfs->mount("filesystem", data + folder)) << folder;
        textures = std::make_unique<CTextureContainer>();
        appui::InterfaceSettings settings;
        settings.viewportWidth = int(width);
        settings.viewportHeight = int(height);
        settings.translator = &globalStrings();
        LogCapture log;
        ASSERT_TRUE(appui::InitInterface(settings));
        started = true;
        for (const auto& e : log.entries())
            if (e.level != "MESSAGE") ADD_FAILURE() << e.level << ": " << e.text;
    }
    /// Paints every shown window and reads the frame back (B, G, R, A); empty when it cannot be read.
    std::vector<uint8_t> paint(uint32_t& width, uint32_t& height)
    {
        painter = std::make_unique<CInterfaceAll>();
        painter->RepaintWindows(nullptr, false, nullptr);
        std::vector<uint8_t> got;
        if (!rend::g_device->readRenderTarget(got, width, height)) got.clear();
        return got;
    }
    void shutdown()
    {
        if (started) appui::ShutdownInterface();
        started = false;
        painter.reset();
    }

private:
    bool started = false;
    std::unique_ptr<VFS::VFSManager> vfs;
    std::unique_ptr<CTextureContainer> textures;
    std::unique_ptr<CInterfaceAll> painter;
};

}  // namespace testsupport
