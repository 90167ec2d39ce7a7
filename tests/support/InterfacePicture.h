/** @file InterfacePicture.h The game's interface read from data/ as at start-up, and one painted frame of it read back. */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "core/text/StringTable.h"
#include "engine/vfs/VFSManager.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "support/LogCapture.h"

namespace testsupport {

/**
 * Mounts the interface's folders of data/ in `vfs` and reads the interface as the game does at
 * start-up, for a `width` × `height` screen with the game's strings as the captions' words. Any
 * log entry but a MESSAGE fails the test: the scripts and pictures must read without a fault.
 */
inline void startInterfaceAsTheGame(VFS::VFSManager& vfs, uint32_t width, uint32_t height)
{
    const std::string data = std::string(TARNVALE_SOURCE_DIR) + "/data/";
    for (const char* folder : {"Interface/Materials", "Interface/Fonts", "Interface/Overlays", "Textures/Interface"})
        ASSERT_TRUE(vfs.mount("filesystem", data + folder)) << folder;
    appui::InterfaceSettings settings;
    settings.viewportWidth = int(width);
    settings.viewportHeight = int(height);
    settings.translator = &globalStrings();
    LogCapture log;
    ASSERT_TRUE(appui::InitInterface(settings));
    for (const auto& e : log.entries())
        if (e.level != "MESSAGE") ADD_FAILURE() << e.level << ": " << e.text;
}

/** Paints the interface once into the device's frame and reads it back (B, G, R, A), written to `file` for a look. */
inline void paintInterface(CInterfaceAll& painter, uint32_t width, uint32_t height, const std::string& file, std::vector<uint8_t>& frame)
{
    painter.RepaintWindows(nullptr, false, nullptr);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(rend::g_device->readRenderTarget(frame, w, h));
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    ASSERT_TRUE(gfx::writePng(file, width, height, frame.data()));
}

}  // namespace testsupport
