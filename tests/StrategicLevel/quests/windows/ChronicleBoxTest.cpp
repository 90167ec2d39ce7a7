// The chronicle's small box drawn on the real device (offscreen) with the game's overlays, pictures and texts:
// its heading and its body both show.
#include <gtest/gtest.h>

#include "../../../gui/InterfaceOnDevice.h"
#include "StrategicLevel/gui/SLMsgBox.h"
#include "core/text/StringTable.h"
#include "gui/GuiElement.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "core/text/ArgStringTable.h"
#include "gui/drawing/GuiRenderOp.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "platform/Text.h"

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

TEST_F(ChronicleBox, EveryWordOfTheQuestHeadingsIsDrawnWhole)
{
    if (!hasDevice()) return;
    SLMsgBox box;
    box.show(L"", L"", L"", L"", "sl_msg_box_small_background_history", true);
    auto* ht = dynamic_cast<gui_elements::HyperTextGuiElement*>(registry->getElement("sl_msg_box_text"));
    ASSERT_NE(ht, nullptr);
    ht->clear();
    // The quests window's headings: a paragraph of one word ends on the glyph that a rounded width
    // used to cut ("Reward:" was drawn as "Reward").
    const std::wstring shadow = L", def%shadow=[0 0 0 0.9|1 1 0]";
    for (const wchar_t* text : {L"Reward:", L"To be done by:", L"If it fails:", L"400 science."})
        FillHyperTextFromRecord(*ht, HyperTextMarkup(text),
                                HyperTextAttributes(L"def%font=[Verdana10], def%color=[0.3 0.62 0 1]" + shadow), false,
                                Colour(1, 1, 1, 1));
    ht->updateLayout(true);
    std::vector<uint8_t> got;
    drawFrame(got, "quest_headings.png");
    ASSERT_FALSE(HasFatalFailure());
    int words = 0;
    for (const auto* w : ht->getWidgets()) {
        const auto* word = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(w);
        const auto* area = word ? dynamic_cast<const gui_elements::TextAreaGuiElement*>(word->element) : nullptr;
        if (!area) continue;
        ++words;
        ASSERT_FALSE(area->getTextRenderOp().lines.empty()) << "\"" << plat::wideToUtf8(word->text) << "\"";
        // Drawn lines hold the text and its shadow's copy; the last is the text itself.
        EXPECT_EQ(area->getTextRenderOp().lines.back(), word->text);
    }
    EXPECT_EQ(words, 10);
}
