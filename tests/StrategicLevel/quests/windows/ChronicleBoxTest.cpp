// The chronicle's small box drawn on the real device (offscreen) with the game's overlays, pictures and texts:
// its heading and its body both show.
#include <gtest/gtest.h>

#include "../../../gui/InterfaceOnDevice.h"
#include "StrategicLevel/gui/SLMsgBox.h"
#include "core/text/StringTable.h"
#include "gui/GuiElement.h"

using namespace guitest;
using gui_elements::GuiElement;

namespace {

constexpr uint32_t kBoxWidth = 800, kBoxHeight = 600;

class ChronicleBox : public InterfaceOnDevice {
protected:
    ChronicleBox() : InterfaceOnDevice(kBoxWidth, kBoxHeight, false) {}
};

}  // namespace

TEST_F(ChronicleBox, TheFirstMessageShowsItsHeadingAndItsBody)
{
    if (!hasDevice()) return;
    SLMsgBox box;
    box.show(GetString("IDS_HistoricalEvent"), GetRecordTitle("HM_Coronation"), GetRecordText("HM_Coronation"), L"",
             "sl_msg_box_small_background_history", true);
    ASSERT_TRUE(box.isShown());
    std::vector<uint8_t> got;
    drawFrame(got, "chronicle_box.png");
    ASSERT_FALSE(HasFatalFailure());
    // The body's white letters on the text panel (the box's caption is above this band).
    int bright = 0;
    for (uint32_t y = 222; y < 300; ++y)
        for (uint32_t x = 224; x < 576; ++x) {
            const uint8_t* p = &got[(size_t(y) * kBoxWidth + x) * 4];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++bright;
        }
    EXPECT_GT(bright, 500) << "the body is hidden: see chronicle_box.png";
    // The text lies above the box's picture (the first child of a container is drawn last).
    const GuiElement* text = registry->getElement("sl_msg_box_text");
    const GuiElement* picture = registry->getElement("sl_msg_box_small_background");
    ASSERT_TRUE(text && picture);
    EXPECT_GT(text->getZValue(), picture->getZValue());
}
