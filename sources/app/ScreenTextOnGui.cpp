/** @file ScreenTextOnGui.cpp Screen messages through the GUI fonts and the device viewport. */
#include "app/ScreenTextOnGui.h"

#include "app/ui/TextDrawing.h"
#include "platform/Clock.h"
#include "platform/gfx/Device.h"
#include "render/device/RenderDevice.h"

// Answers size and text questions from the render device and the GUI fonts, looking the font up by
// name on each call. The free function at the end ages and draws the messages with the current
// time.
void ScreenTextOnGui::viewportSize(int& width, int& height)
{
    // Zeroed first, so a missing device or a failed query yields 0 by 0.
    width = height = 0;
    gfx::D3DVIEWPORT9 viewport{};
    if (rend::g_device && !gfx::FAILED(rend::g_device->GetViewport(&viewport))) {
        width = int(viewport.Width);
        height = int(viewport.Height);
    }
}

bool ScreenTextOnGui::hasFont(const std::string& font) { return GetFont(font) != nullptr; }

int ScreenTextOnGui::lineHeight(const std::string& font) { return get_font_line_height(GetFont(font)); }

int ScreenTextOnGui::textWidth(const std::string& font, const std::wstring& text)
{
    return get_text_width(GetFont(font), text);
}

void ScreenTextOnGui::drawText(const std::string& font, float x, float y, uint32_t colour, const std::wstring& text)
{
    if (gui_elements::Font* f = GetFont(font)) draw_text(f, x, y, colour, text);
}

namespace appshell_wiring {

void updateScreenMessagesNow()
{
    // Both become double before the division, so the seconds keep their fraction: 1500 ticks at
    // 1000 a second give 1.5.
    if (ScreenMessage* messages = ScreenMessage::getInstance())
        messages->updateAt(double(plat::perfCounter()) / double(plat::perfFrequency()));
}

} // namespace appshell_wiring
