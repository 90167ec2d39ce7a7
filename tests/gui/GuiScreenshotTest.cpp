/** @file GuiScreenshotTest.cpp The sample screen of data/ drawn on the real device (offscreen) and compared with its stored picture. */
#include <gtest/gtest.h>

#include "InterfaceOnDevice.h"
#include "OverlaySupport.h"
#include "engine/vfs/VFSManager.h"
#include "app/ui/InterfaceAll.h"
#include "app/ui/InterfaceStartup.h"
#include "app/ui/TextDrawing.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/FlyPanelGuiElement.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/widgets/ToolTipGuiElement.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "render/RenderTestDevice.h"
#include "render/scene/DemoScene.h"
#include "support/LogCapture.h"
#include "support/PictureCompare.h"

using namespace guitest;

namespace {

constexpr uint32_t kWidth = 320, kHeight = 240;

/**
 * The interface's data mounted (and the cursors' pictures), the real device as the renderer's, a texture container, the
 * standard widgets' factories in place of the drawing stand-in, the scripts read; captions as the scripts write them.
 */
class ScreenFixture : public InterfaceOnDevice {
protected:
    ScreenFixture() : InterfaceOnDevice(kWidth, kHeight, Plain{true, {"Textures/Cursors"}}) {}

    /// Draws a frame of the interface and reads it back (top row first, B, G, R, A).
    std::vector<uint8_t> frame()
    {
        if (!painter) painter = std::make_unique<CInterfaceAll>();
        painter->RepaintWindows(nullptr, false, nullptr);
        std::vector<uint8_t> bgra;
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(rend::g_device->readRenderTarget(bgra, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return bgra;
    }
    /// The frame matches the stored picture within the tolerance glyph edges need.
    static void expectStoredPicture(const std::vector<uint8_t>& got, const std::string& storedName,
                                    const std::string& shotName)
    {
        // Glyph edges may round differently with another FreeType or rasteriser.
        testsupport::expectMatchesStoredPicture(got, kWidth, kHeight, "gui", storedName, 100, shotName);
    }
    static uint32_t at(const std::vector<uint8_t>& bgra, uint32_t x, uint32_t y)
    {
        const uint8_t* p = &bgra[(size_t(y) * kWidth + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

}  // namespace

TEST_F(ScreenFixture, TheSampleScreenMatchesItsStoredPicture)
{
    LogCapture log;
    Overlay* sample = overlays->getOverlay("GuiSample");
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(materials->getMaterial("button_up"), nullptr);
    ASSERT_NE(fonts->getFont("Verdana10"), nullptr);
    sample->show();
    const std::vector<uint8_t> got = frame();
    ASSERT_TRUE(gfx::writePng("gui.png", kWidth, kHeight, got.data()));  // the screenshot, beside the test's other output
    EXPECT_EQ(log.count("ERROR"), 0u) << log.contains("");

    // What the picture must show, whatever the stored file says: the clear colour outside the panel,
    // the gilt frame at the panel's edge, the button's blue face, and light text on the title line.
    EXPECT_EQ(at(got, 4, 4), 0x0000FFu);
    const uint32_t frameEdge = at(got, 17, 120);
    EXPECT_GT((frameEdge >> 16) & 0xFF, 0x60u);
    EXPECT_GT((frameEdge >> 16) & 0xFF, frameEdge & 0xFF);  // more red than blue: gold
    const uint32_t button = at(got, 16 + 84 + 100, 16 + 112 + 16);
    EXPECT_GT(button & 0xFF, (button >> 16) & 0xFF);  // more blue than red
    int light = 0;
    for (uint32_t y = 16 + 8; y < 16 + 40; ++y)
        for (uint32_t x = 100; x < 220; ++x) light += (at(got, x, y) & 0xFF) > 0xC0 && ((at(got, x, y) >> 16) & 0xFF) > 0xC0;
    EXPECT_GT(light, 40) << "no title text; see gui.png in the test's folder";

    expectStoredPicture(got, "gui_sample.png", "gui.png");
}

TEST_F(ScreenFixture, TheCursorDrawsAsAnOverlayOnTop)
{
    appui::GuiCursorHost& host = appui::cursorHost();
    host.prepareCursorOverlay("CursorLevelOverlay", 999);
    host.createCursorElement("CursorPanelTemplate", "TovanCursor");
    host.setCursorMaterial("cursor_move");
    host.setCursorPosition(0.5f * kWidth, 0.5f * kHeight);
    GuiElement* cursor = overlays->getCursorElement();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getName(), "TovanCursor");
    EXPECT_EQ(cursor->getMaterialName(), "cursor_move");
    EXPECT_EQ(overlays->pickElementAt(0.51f, 0.51f, false), nullptr);  // never picked

    if (!painter) painter = std::make_unique<CInterfaceAll>();
    painter->RepaintWindows(nullptr, true, nullptr);  // the cursor alone: nothing to draw, no frame
    // The cursor overlay is drawn by the cursor pass only.
    const auto& list = painter->lastRenderList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->zOrder >> 16, 999u);
    EXPECT_EQ(list[0]->materialName, "cursor_move");
    // A frame of the interface's own has no cursor pass: the cursor comes with it, after a dialog above its z-order.
    Overlay* sample = overlays->getOverlay("GuiSample");
    ASSERT_NE(sample, nullptr);
    sample->showModal();
    const std::vector<uint8_t> whole = frame();
    const auto& drawn = painter->lastRenderList();
    ASSERT_GT(drawn.size(), 1u);
    EXPECT_EQ(drawn.front()->zOrder >> 16, uint32_t(OverlayManager::kModalZOrder));
    EXPECT_EQ(drawn.back()->zOrder >> 16, 999u);
    EXPECT_EQ(drawn.back()->materialName, "cursor_move");
    sample->hide();
}

TEST_F(ScreenFixture, ARowOfWidgetsMatchesItsStoredPicture)
{
    LogCapture log;
    Overlay* row = overlays->getOverlay("WidgetSample");
    ASSERT_NE(row, nullptr);
    auto* sound = dynamic_cast<CCheckBoxGuiElement*>(find("Widgets/Sound"));
    auto* loading = dynamic_cast<ProgressBarGuiElement*>(find("Widgets/Loading"));
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(sound->getPicturePart(), nullptr);
    ASSERT_NE(loading->getProgressPart(), nullptr);
    sound->setState(true, false, nullptr);
    loading->setProgress(0.6f, false, false);
    loading->setText(L"60 %");
    row->show();
    const std::vector<uint8_t> got = frame();
    ASSERT_TRUE(gfx::writePng("gui_widgets.png", kWidth, kHeight, got.data()));
    EXPECT_EQ(log.count("ERROR"), 0u) << log.contains("");

    // Whatever the stored file says: the blue face of the first button, the green fill of the progress bar up to
    // 60 % of its track and the dark track after it, the light frame of the text box.
    const uint32_t button = at(got, 8 + 12 + 100, 8 + 40 + 16);
    EXPECT_GT(button & 0xFF, (button >> 16) & 0xFF);
    const uint32_t fill = at(got, 8 + 12 + 20, 8 + 152 + 4);
    EXPECT_GT((fill >> 8) & 0xFF, 0x60u);
    EXPECT_GT((fill >> 8) & 0xFF, fill & 0xFF);
    const uint32_t track = at(got, 8 + 12 + 190, 8 + 152 + 8);
    EXPECT_LT((track >> 8) & 0xFF, 0x40u);
    const uint32_t frameTop = at(got, 8 + 12 + 80, 8 + 116);
    EXPECT_GT(frameTop & 0xFF, 0xA0u);
    expectStoredPicture(got, "gui_widgets.png", "gui_widgets.png");
}

TEST_F(ScreenFixture, TheDataGivesTheMainToolTipRichTextAndMovableDialogs)
{
    auto* tip = dynamic_cast<CTooltipGuiElement*>(overlays->getTooltip());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getName(), appui::kMainToolTipName);
    EXPECT_FALSE(tip->hasFlag(GEF_VISIBLE));
    EXPECT_NE(tip->getTextArea(), nullptr);
    EXPECT_EQ(tip->getParameter("tooltip_delay"), "1");

    const struct {
        const char* templ;
        bool centred;
    } views[] = {{"HyperTextTemplate", false}, {"CentredHyperTextTemplate", true}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.templ);
        auto* text = dynamic_cast<HyperTextGuiElement*>(
            registry->createElementFromTemplate(v.templ, "", std::string("Made") + v.templ, false));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->getScrollBar(), nullptr);
        EXPECT_FLOAT_EQ(text->getScrollBar()->getLeft(), 300 - text->getScrollBar()->getWidth());
        EXPECT_EQ(text->isHorizontalCentering(), v.centred);
    }
    // Fly panels keep their panel's type name, so code that makes one from a template names the type.
    auto* dialog = dynamic_cast<CFlyBorderPanelGuiElement*>(
        registry->createElementFromTemplate("FlyDialogTemplate", "FlyBorderPanel", "MadeDialog", false));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->getStayOnScreen());
    EXPECT_NE(dynamic_cast<CFlyPanelGuiElement*>(
                  registry->createElementFromTemplate("FlyPanelTemplate", "FlyPanel", "MadePanel", false)),
              nullptr);
}

// The shipped tip stretches its ground to the text: its dark edge stays the one-pixel frame, not a band over the first
// and last letters.
TEST_F(ScreenFixture, TheMainToolTipsGroundKeepsItsEdgeThinWhenStretched)
{
    auto* tip = dynamic_cast<CTooltipGuiElement*>(overlays->getTooltip());
    ASSERT_NE(tip, nullptr);
    tip->setCaption(L"Maren Voss (Democracy)");
    tip->showToolTipAt(tip, 10, 10, true);  // beside the cursor's point, in the tips' own overlay
    ASSERT_TRUE(tip->isVisible());
    const std::vector<uint8_t> got = frame();
    const uint32_t x0 = uint32_t(tip->getLeft()), x1 = x0 + uint32_t(tip->getWidth());
    const uint32_t row = uint32_t(tip->getTop() + tip->getHeight() / 2);
    ASSERT_LE(x1, kWidth);
    ASSERT_GT(x1, x0 + 100);
    // The ground is a pale cream; its edge and the frame are dark.
    uint32_t darkLeft = 0, darkRight = 0;
    for (uint32_t x = x0; x < x0 + 10 && (at(got, x, row) >> 16 & 0xFF) < 0xC0; ++x) ++darkLeft;
    for (uint32_t x = x1 - 1; x > x1 - 10 && (at(got, x, row) >> 16 & 0xFF) < 0xC0; --x) ++darkRight;
    // The frame is there, a pixel wide.
    EXPECT_GE(darkLeft, 1u);
    EXPECT_GE(darkRight, 1u);
    EXPECT_LE(darkLeft, 2u);
    EXPECT_LE(darkRight, 2u);
}

TEST_F(ScreenFixture, AListWithItsBarAndAnOpenComboBoxMatchTheirStoredPicture)
{
    LogCapture log;
    Overlay* lists = overlays->getOverlay("ListSample");
    ASSERT_NE(lists, nullptr);
    auto* units = dynamic_cast<CListBoxGuiElement*>(find("Lists/Units"));
    auto* speed = dynamic_cast<CComboBoxGuiElement*>(find("Lists/Speed"));
    ASSERT_NE(units, nullptr);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(units->getItemCount(), 10);
    EXPECT_EQ(speed->getSelectedCaption(), L"Slow");
    lists->show();
    units->selectItem(1);
    speed->showList(true);
    frame();  // the first frame lays the shown parts out
    const std::vector<uint8_t> got = frame();
    ASSERT_TRUE(gfx::writePng("gui_lists.png", kWidth, kHeight, got.data()));
    EXPECT_EQ(log.count("ERROR"), 0u) << log.contains("");
    ASSERT_NE(units->getScrollBar(), nullptr);
    EXPECT_TRUE(units->getScrollBar()->isVisible()) << "ten rows of 18 do not fit 120";
    EXPECT_TRUE(speed->isListShown());
    // Open, the combo box is in front of its siblings: its list covers what lies below it.
    ASSERT_NE(find("Lists/Notes"), nullptr);
    EXPECT_GT(speed->getZValue(), find("Lists/Notes")->getZValue());
    EXPECT_GT(speed->getZValue(), units->getZValue());

    // Whatever the stored file says: the selected row's highlight differs from the plain row under it, the
    // scroll bar sits at the list's right edge, and the open combo list covers the panel below the combo box.
    const uint32_t selected = at(got, 8 + 12 + 40, 8 + 12 + 18 + 9);
    const uint32_t plain = at(got, 8 + 12 + 40, 8 + 12 + 36 + 9);
    EXPECT_NE(selected, plain);
    const uint32_t thumb = at(got, 8 + 12 + 132 - 8, 8 + 12 + 16 + 4);
    EXPECT_NE(thumb, plain);
    expectStoredPicture(got, "gui_lists.png", "gui_lists.png");
}
