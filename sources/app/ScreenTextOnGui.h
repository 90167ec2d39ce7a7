/** @file ScreenTextOnGui.h The screen messages drawn with the GUI fonts on the game's device. */
#pragma once

#include "app/shell/ScreenMessage.h"

/// Viewport from the device, metrics and text from the GUI font manager (nothing without them).
class ScreenTextOnGui : public ScreenTextSink {
public:
    void viewportSize(int& width, int& height) override;
    bool hasFont(const std::string& font) override;
    int lineHeight(const std::string& font) override;
    int textWidth(const std::string& font, const std::wstring& text) override;
    void drawText(const std::string& font, float x, float y, uint32_t colour, const std::wstring& text) override;
};

namespace appshell_wiring {
/// Ages and draws the screen messages by the process clock (the interface repaint calls this).
void updateScreenMessagesNow();
}
