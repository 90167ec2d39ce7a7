/** @file VideoTestSupport.h A recording stand-in for the video player's interface, and clip files for its tests. */
#pragma once

#include "app/video/OggClipWriter.h"
#include "app/video/VideoPlayer.h"
#include "app/video/VideoScreen.h"
#include "platform/Clock.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// Records what the player asks of the interface.
class FakeScreen : public VideoScreen {
public:
    std::string textureName() override { return texture; }
    void showOverlay() override { shown = true; }
    void hideOverlay() override { shown = false; }
    int viewportWidth() override { return vw; }
    int viewportHeight() override { return vh; }
    void placePanel(float px, float py, float w, float h) override
    {
        x = px, y = py, width = w, height = h;
    }
    void repaint() override { ++repaints; }

    std::string texture = "video_tex.dds";
    bool shown = false;
    int vw = 1280, vh = 720;
    float x = 0, y = 0, width = 0, height = 0;
    int repaints = 0;
};

inline void writeClipFile(const std::string& name, const Theora::ClipSpec& spec)
{
    const std::vector<uint8_t> bytes = Theora::writeClip(spec);
    ASSERT_TRUE(plat::writeFile(name, bytes.data(), bytes.size()));
}

/// Drives the player as the run loop does; the clips run on the timer (no sound device), so real time must pass.
inline int playToEnd(VideoPlayer& player, int maxUpdates = 2000)
{
    int n = 0;
    while (player.update() && n < maxUpdates) {
        plat::sleepMs(2);
        ++n;
    }
    return n;
}

inline Theora::ClipSpec quickClip(int width = 64, int height = 48)
{
    Theora::ClipSpec s;
    s.width = width;
    s.height = height;
    s.frames = 4;
    s.fps = 40;
    s.audioChannels = 0;
    return s;
}

