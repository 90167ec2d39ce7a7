/** @file GameSupport.h The fixture of the game panel tests: the widget fixture, a sound player that counts panel sounds, overlay text. */
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../widgets/WidgetSupport.h"
#include "gui/widgets/ButtonGuiElement.h"

namespace guitest {

/// Counts the sounds started and stopped for game panels, beside the GUI sounds.
class PanelSounds : public FakeMediaCenter {
public:
    int playSound(const std::string& name, bool loop, int priority, float volume) override
    {
        started.push_back(name);
        return nextHandle++;
    }
    void stopSound(int handle, bool release, int delay) override { stopped.push_back(handle); }
    std::vector<std::string> started;
    std::vector<int> stopped;
    int nextHandle = 7;
};

class GameFixture : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        overlays->setGuiSoundPlayer(&panelSounds);
    }
    /// A pixel-metrics button at the root of overlay "W".
    ButtonGuiElement* button(const std::string& name, float l = 0, float t = 0)
    {
        return root<ButtonGuiElement>("Button", name, l, t, 40, 40);
    }
    /// Clicks an element the way the dispatcher does (press, release, click).
    static void click(GuiElement* e)
    {
        for (int32_t id : {GE_MOUSE_PRESSED, GE_MOUSE_RELEASED, GE_MOUSE_CLICKED}) {
            MouseEvent m = mouse(id);
            e->processEvent(m);
        }
    }
    static std::string readSourceFile(const std::string& path)
    {
        std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/" + path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// Deletes what the registry destroyed, as the frame's flush does.
    void flush() { registry->flushPendingDeletes(); }

    PanelSounds panelSounds;
};

}  // namespace guitest
