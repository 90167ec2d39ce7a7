/** @file MultiLineTextTest.cpp Multi-line texts: the scroll bar that appears when needed, line steps and jumps, the wheel. */
#include "WidgetSupport.h"

#include "gui/widgets/ButtonGuiElement.h"
#include "gui/widgets/MultiLineTextGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

using namespace guitest;

namespace {

class MultiLineTextTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        auto* text = make<TextAreaGuiElement>("TextArea", "MlTextT", true);
        text->setMetricsMode(GMM_PIXELS);
        text->setParameter("font_name", "Test10");
        text->setParameter("char_height", "12");
        auto* bare = make<TextAreaGuiElement>("TextArea", "MlBareT", true);
        bare->setMetricsMode(GMM_PIXELS);
        auto* arrow = make<ButtonGuiElement>("Button", "MlArrowT", true);
        arrow->setMetricsMode(GMM_PIXELS);
        arrow->setDimensions(16, 16);
        auto* bar = make<ScrollBarGuiElement>("ScrollBar", "MlBarT", true);
        bar->setMetricsMode(GMM_PIXELS);
        bar->setDimensions(16, 60);
        bar->setParameter("up_button", "MlArrowT");
        bar->setParameter("down_button", "MlArrowT");
        auto* panel = make<PanelGuiElement>("Panel", "MlPanelT", true);
        panel->setMetricsMode(GMM_PIXELS);
        panel->setDimensions(16, 60);
    }
    CMultiStringGuiElement* text(const std::string& name, const std::string& bar = "MlBarT",
                                 const std::string& area = "MlTextT")
    {
        auto* m = root<CMultiStringGuiElement>("MultiString", name, 0, 0, 200, 60);
        m->setParameter("scroll_bar", bar);
        m->setParameter("text_area", area);
        return m;
    }
    static std::wstring lines(int count)
    {
        std::wstring t;
        for (int i = 0; i < count; ++i) t += (i ? L"\nline " : L"line ") + std::to_wstring(i);
        return t;
    }
};

}  // namespace

TEST_F(MultiLineTextTest, TheBarAppearsOnlyWhenTheTextHasMoreLinesThanFit)
{
    CMultiStringGuiElement* m = text("M");
    ASSERT_NE(m->getTextArea(), nullptr);
    ASSERT_NE(m->getScrollBarPart(), nullptr);
    EXPECT_EQ(m->getTextArea()->getName(), "M/textArea");
    EXPECT_EQ(m->getScrollBarPart()->getName(), "M/scrollBar");
    m->setCaption(lines(2));
    EXPECT_EQ(m->getCaption(), lines(2));
    EXPECT_FALSE(m->getScrollBarPart()->hasFlag(GEF_VISIBLE));
    EXPECT_FLOAT_EQ(m->getTextArea()->getWidth(), 200);
    m->setCaption(lines(12));
    TextAreaGuiElement* area = m->getTextArea();
    ASSERT_GT(area->getMaxFirstLine(), 0u);
    EXPECT_TRUE(m->getScrollBarPart()->hasFlag(GEF_VISIBLE));
    EXPECT_FLOAT_EQ(area->getWidth(), 200 - 16 - 1);
    EXPECT_FLOAT_EQ(m->getScrollBarPart()->getLeft(), 184);
    auto* bar = dynamic_cast<ScrollBarGuiElement*>(m->getScrollBarPart());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getStepCount(), area->getLineCount());
    EXPECT_EQ(bar->getPageSize(), area->getLineCount() - area->getMaxFirstLine());
}

TEST_F(MultiLineTextTest, StepsMoveOneLineAndJumpsGoToTheirLine)
{
    CMultiStringGuiElement* m = text("M");
    m->setCaption(lines(12));
    TextAreaGuiElement* area = m->getTextArea();
    auto* bar = dynamic_cast<ScrollBarGuiElement*>(m->getScrollBarPart());
    ASSERT_NE(bar, nullptr);
    const unsigned maxFirst = area->getMaxFirstLine();
    ASSERT_GE(maxFirst, 3u);
    const struct {
        const char* what;
        int position;  ///< -1: the down arrow, -2: the up arrow
        unsigned first;
    } steps[] = {
        {"up at the first line", -2, 0},
        {"down one line", -1, 1},
        {"a jump", 3, 3},
        {"back one line", -2, 2},
        {"a jump to the start", 0, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.position == -1 || s.position == -2) {
            MouseEvent click(GE_MOUSE_CLICKED, 0);
            click.parameter = 1;
            GuiElement* arrow = s.position == -1 ? bar->getDownButton() : bar->getUpButton();
            click.source = static_cast<MouseTarget*>(arrow);
            arrow->processEvent(click);
        } else {
            ScrollEvent e;
            e.scrollPosition = s.position;
            e.pageSize = int(area->getLineCount() - maxFirst);
            e.itemCount = int(area->getLineCount());
            m->scrollChanged(e);
        }
        EXPECT_EQ(area->getFirstVisibleLine(), s.first);
        EXPECT_EQ(bar->getScrollPosition(), s.first);
        EXPECT_EQ(m->getScrollPosition(), int(s.first));
    }
    // The wheel over the text.
    MouseEvent wheel(GE_MOUSE_WHEEL, -1);
    wheel.movement[2] = -120;
    area->processEvent(wheel);
    EXPECT_EQ(area->getFirstVisibleLine(), 1u);
    // A new caption starts at the first line again.
    m->setCaption(lines(20));
    EXPECT_EQ(area->getFirstVisibleLine(), 0u);
}

TEST_F(MultiLineTextTest, PartsThatCannotScrollLeaveTheTextAlone)
{
    // A bar part that is no scroll bar is placed but never scrolls.
    CMultiStringGuiElement* m = text("P", "MlPanelT");
    m->setCaption(lines(12));
    ASSERT_NE(m->getScrollBarPart(), nullptr);
    EXPECT_TRUE(m->getScrollBarPart()->hasFlag(GEF_VISIBLE));
    EXPECT_EQ(m->getWheelListener().getScrollBar(), nullptr);
    // A text area without a font has no lines: a jump with no steps goes nowhere.
    CMultiStringGuiElement* bare = text("B", "MlBarT", "MlBareT");
    bare->setCaption(lines(12));
    ScrollEvent e;
    e.scrollPosition = 5;
    e.itemCount = 0;
    bare->scrollChanged(e);
    EXPECT_EQ(bare->getTextArea()->getFirstVisibleLine(), 0u);
    // Missing templates: no parts, the caption kept.
    CMultiStringGuiElement* none = text("N", "NoSuchBar", "NoSuchText");
    none->setCaption(L"kept");
    EXPECT_EQ(none->getCaption(), L"kept");
    none->scrollChanged(e);
    // A template keeps the names only.
    auto* t = make<CMultiStringGuiElement>("MultiString", "MlT", true);
    t->setParameter("text_area", "MlTextT");
    EXPECT_EQ(t->getTextArea(), nullptr);
    EXPECT_EQ(t->getParameter("text_area"), "MlTextT");
}
