/** @file ProgressBarTest.cpp Progress bars: the position rule and where the progress part goes. */
#include "WidgetSupport.h"

#include "gui/widgets/ProgressBarGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"

using namespace guitest;

namespace {

class ProgressBarTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        auto* part = make<PanelGuiElement>("Panel", "FillT", true);
        part->setMetricsMode(GMM_PIXELS);
        part->setMaterialName("green");
        auto* text = make<TextAreaGuiElement>("TextArea", "BarTextT", true);
        text->setMetricsMode(GMM_PIXELS);
        text->setParameter("font_name", "Test10");
    }
};

}  // namespace

TEST_F(ProgressBarTest, ThePositionStopsShortOfTheEndUnlessToldOtherwise)
{
    auto* bar = root<ProgressBarGuiElement>("ProgressBar", "Bar", 0, 0, 100, 20);
    const struct {
        float value;
        bool add, toEnd;
        float want;
    } steps[] = {
        {1.0f, false, false, 0.95f}, {1.0f, false, true, 1.0f}, {0.0f, false, false, 0.0f}, {0.3f, true, false, 0.3f},
        {0.3f, true, false, 0.6f},   {-2.0f, true, false, 0.0f}, {7.0f, false, true, 1.0f},
    };
    for (const auto& s : steps) {
        bar->setProgress(s.value, s.add, s.toEnd);
        EXPECT_FLOAT_EQ(bar->getProgress(), s.want) << s.value;
    }
}

TEST_F(ProgressBarTest, TheProgressPartFillsItsShareInsideTheMargins)
{
    const struct {
        const char* what;
        float w, h;
        const char* horizontal;
        const char* rightToLeft;
        float position;
        float left, top, width, height;
    } cases[] = {
        {"left to right", 100, 20, "true", "false", 0.5f, 2, 2, 48, 16},
        {"right to left", 100, 20, "true", "true", 0.5f, 50, 2, 48, 16},
        {"vertical", 20, 100, "false", "false", 0.25f, 2, 74, 16, 24},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* bar = root<ProgressBarGuiElement>("ProgressBar", "Bar" + std::to_string(n++), 0, 0, c.w, c.h);
        bar->setParameter("progress_element", "FillT");
        bar->setParameter("horizontal", c.horizontal);
        bar->setParameter("right_to_left", c.rightToLeft);
        bar->setProgress(c.position, false, false);
        GuiElement* part = bar->getProgressPart();
        ASSERT_NE(part, nullptr);
        EXPECT_FLOAT_EQ(part->getLeft(), c.left);
        EXPECT_FLOAT_EQ(part->getTop(), c.top);
        EXPECT_FLOAT_EQ(part->getWidth(), c.width);
        EXPECT_FLOAT_EQ(part->getHeight(), c.height);
    }
}

TEST_F(ProgressBarTest, ResizingTheBarLeavesThePartUntilTheNextChange)
{
    auto* bar = root<ProgressBarGuiElement>("ProgressBar", "Bar", 0, 0, 100, 20);
    bar->setParameter("text_element", "BarTextT");
    bar->setParameter("progress_element", "FillT");
    EXPECT_EQ(bar->getParameter("d_position"), "2 2");
    bar->setProgress(0.5f, false, false);
    bar->setDimensions(200, 20);
    bar->update();
    EXPECT_FLOAT_EQ(bar->getProgressPart()->getWidth(), 48);
    bar->setParameter("d_position", "4");
    EXPECT_EQ(bar->getParameter("d_position"), "4 2");
    EXPECT_FLOAT_EQ(bar->getProgressPart()->getWidth(), 96);
    bar->setText(L"half");
    ASSERT_NE(bar->getTextPart(), nullptr);
    EXPECT_EQ(bar->getTextPart()->getCaption(), L"half");
    EXPECT_FLOAT_EQ(bar->getTextPart()->getWidth(), 200);
    EXPECT_EQ(bar->getChildAt(0), bar->getTextPart()) << "the text is drawn above the progress";

    auto* bare = root<ProgressBarGuiElement>("ProgressBar", "Bare", 0, 0, 100, 20);
    bare->setParameter("progress_element", "NoSuchTemplate");
    bare->setProgress(0.5f, false, false);
    bare->setText(L"nothing");
    bare->update();
    queued(bare);
}
