/** @file HideShowPanelTest.cpp The hide/show panel: the slide-step sequences, the buttons, immediate moves and destruction. */
#include "GameSupport.h"

#include "gui/game/HideShowPanel.h"
#include "support/LogCapture.h"

using namespace guitest;

namespace {

// Each test builds a bar, a tab and two buttons with makeBar, then constructs a panel that finds
// them by name. The elements therefore have to exist before the panel does, and step has to be
// called by hand because nothing here runs frames.
class HideShowPanelTest : public GameFixture {
protected:
    /// A right-aligned bar at left 600 with its tab at 780, or a left-aligned one 200 wide at 0 with a 20-wide tab.
    void makeBar(bool rightAligned)
    {
        // Both layouts give the same travel of 180 pixels: the right-aligned bar goes from 600 to
        // the tab at 780, and the left-aligned one moves its width of 200 less the 20 of the tab.
        // That is why the two expected sequences have equal step counts.
        bar = root<PanelGuiElement>("Panel", "Bar", rightAligned ? 600 : 0, 500, rightAligned ? 180 : 200, 40);
        if (rightAligned) bar->setHorizontalAlignment(GHA_RIGHT);
        tab = root<PanelGuiElement>("Panel", "Tab", rightAligned ? 780 : 0, 500, 20, 40);
        hideButton = button("HideBtn");
        showButton = button("ShowBtn");
    }
    /// The lefts the bar takes, one per step, until the slide ends.
    std::vector<float> slide(CBaseHideShowPanel& panel)
    {
        // The list opens with the present left because hidePanel and showPanel have already made
        // the first step. The step that lands on the target still returns true, so the target is
        // recorded too, and the call after it returns false. The guard ends the loop if a slide
        // never finishes.
        std::vector<float> lefts{bar->getLeft()};
        for (int guard = 0; guard < 100 && panel.step(false); ++guard) lefts.push_back(bar->getLeft());
        return lefts;
    }
    PanelGuiElement* bar = nullptr;
    PanelGuiElement* tab = nullptr;
    ButtonGuiElement* hideButton = nullptr;
    ButtonGuiElement* showButton = nullptr;
};

// Records the order and number of the completion hooks, so a hook that fires twice or at the start
// of a slide shows up in the event list.
struct Hooks : CBaseHideShowPanel {
    using CBaseHideShowPanel::CBaseHideShowPanel;
    void onShown() override { events.push_back("shown"); }
    void onHidden() override { events.push_back("hidden"); }
    std::vector<std::string> events;
};

}  // namespace

TEST_F(HideShowPanelTest, SlidesSpeedUpByAStepFactorAndEndExactlyOnTheirTargets)
{
    // Pixel metrics keep whole pixels, so each step lands on the rounded sum.
    const struct {
        const char* what;
        bool rightAligned;
        std::vector<float> hiding, showing;
    } cases[] = {
        {"right-aligned bar slides right onto its tab", true,
         {601, 603, 606, 611, 619, 633, 657, 698, 768, 780},
         {779, 777, 774, 769, 761, 747, 723, 682, 612, 600}},
        // Off past the near edge; once collapsed it waits at the tab's left and comes back from -180.
        {"left-aligned bar slides off to the left", false,
         {-1, -3, -6, -11, -19, -33, -57, -98, -168, 0},
         {-179, -177, -174, -169, -161, -147, -123, -82, -12, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeBar(c.rightAligned);
        {
            // The show button's name comes before the hide button's, and since both are strings a
            // swap would still compile.
            Hooks panel("Bar", "Tab", "ShowBtn", "HideBtn", 20.0f);
            EXPECT_EQ(panel.hasPanelFlag(CBaseHideShowPanel::HSP_NEAR_EDGE), !c.rightAligned);
            EXPECT_FALSE(panel.hasPanelFlag(CBaseHideShowPanel::HSP_VERTICAL));
            EXPECT_TRUE(bar->isVisible());
            EXPECT_FALSE(tab->isVisible());

            panel.hidePanel(false);  // the start of a slide is its first step
            std::vector<float> hiding = slide(panel);
            EXPECT_EQ(hiding, c.hiding);
            EXPECT_FALSE(bar->isVisible());
            EXPECT_TRUE(tab->isVisible());
            // The mask drops the near-edge flag, which stays set for the left-aligned bar, so one
            // expected value serves both cases.
            EXPECT_EQ(panel.getPanelFlags() & 7, CBaseHideShowPanel::HSP_COLLAPSED);

            panel.showPanel(false);
            std::vector<float> showing = slide(panel);
            EXPECT_EQ(showing, c.showing);
            EXPECT_TRUE(bar->isVisible());
            EXPECT_FALSE(tab->isVisible());
            EXPECT_EQ(panel.getPanelFlags() & 7, 0);
            EXPECT_EQ(panel.events, (std::vector<std::string>{"hidden", "shown"}));
        }
        // The next case creates elements with the same names, so the old ones go first. The inner
        // scope has already ended the panel, whose destructor thus ran while its elements were
        // alive.
        registry->destroyAll(false);
        flush();
    }
}

TEST_F(HideShowPanelTest, TheButtonsStartSlidesAndPressesDuringASlideAreIgnored)
{
    makeBar(true);
    Hooks panel("Bar", "Tab", "ShowBtn", "HideBtn", 20.0f);
    click(hideButton);
    EXPECT_TRUE(panel.hasPanelFlag(CBaseHideShowPanel::HSP_HIDING));
    // One click is a press, a release and a click event, yet the bar has moved a single step from
    // 600.
    EXPECT_EQ(bar->getLeft(), 601);
    click(hideButton);
    click(showButton);
    EXPECT_EQ(bar->getLeft(), 601) << "presses while sliding do nothing";
    EXPECT_TRUE(panel.hasPanelFlag(CBaseHideShowPanel::HSP_HIDING));
    while (panel.step(false)) {
    }
    click(hideButton);
    EXPECT_EQ(panel.getPanelFlags() & 7, CBaseHideShowPanel::HSP_COLLAPSED) << "a collapsed panel does not hide again";
    click(showButton);
    EXPECT_TRUE(panel.hasPanelFlag(CBaseHideShowPanel::HSP_SHOWING));

    // Another element's action is not the panel's business and stays unconsumed.
    ActionEvent other;
    other.command = "Elsewhere";
    panel.actionPerformed(&other);
    EXPECT_FALSE(other.consumed);
    panel.actionPerformed(nullptr);
}

TEST_F(HideShowPanelTest, ImmediateMovesCompleteInOneCall)
{
    makeBar(false);
    Hooks panel("Bar", "Tab", "ShowBtn", "HideBtn", 20.0f);
    panel.hidePanel(true);
    EXPECT_EQ(panel.events, std::vector<std::string>{"hidden"});
    EXPECT_TRUE(tab->isVisible());
    // An immediate move leaves no slide pending, so there is nothing left to step.
    EXPECT_FALSE(panel.step(false));
    panel.showPanel(true);
    EXPECT_EQ(bar->getLeft(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(panel.isShown());
}

TEST_F(HideShowPanelTest, DestroyingACollapsedPanelLeavesTheMainElementExpanded)
{
    makeBar(true);
    {
        CBaseHideShowPanel panel("Bar", "Tab", "ShowBtn", "HideBtn", 20.0f);
        panel.hidePanel(true);
        // Hidden at once, the right-aligned bar sits at the tab's left, which gives the destructor
        // a displacement to undo.
        EXPECT_EQ(bar->getLeft(), 780);
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(tab->isVisible());
    EXPECT_EQ(bar->getLeft(), 600);
    // The destroyed panel left the buttons' chains: a click reaches nothing.
    click(hideButton);
    // A panel still listening would have started a slide and put the bar at 601.
    EXPECT_EQ(bar->getLeft(), 600);
}

TEST_F(HideShowPanelTest, MissingOrDeletedElementsStopTheSlidesInsteadOfCrashing)
{
    LogCapture log;
    {
        CBaseHideShowPanel panel("NoBar", "NoTab", "NoShow", "NoHide", 20.0f);
        // One error is logged for each of the four names that were not found.
        EXPECT_EQ(log.count("ERROR"), 4u);
        panel.hidePanel(false);
        EXPECT_FALSE(panel.step(false));
        EXPECT_FALSE(panel.isShown());
    }
    makeBar(true);
    CBaseHideShowPanel panel("Bar", "Tab", "ShowBtn", "HideBtn", 20.0f);
    panel.hidePanel(false);
    // The bar is destroyed after the first step, in the middle of a slide. The calls below have no
    // result to compare; they pass by returning.
    registry->destroyElementByName("Bar");
    flush();
    EXPECT_EQ(panel.getMainElement(), nullptr);
    EXPECT_FALSE(panel.step(false));
    panel.showPanel(false);
    panel.hideCurrent();
}
