// Squad icon bars and rows: filling from squads, click, Ctrl and drag selection, type groups, hints.
#include <gtest/gtest.h>

#include "HudSupport.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLIconBar.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"

using namespace gui_elements;
using namespace slhud;

namespace {

// Drives squad icon bars and rows with made-up mouse events and group calls, then reads the
// outcome back from the icons' selected flags. A test fills an SLIconBar or SLIconRows from squads
// of the test world, acts on it and compares the result with a worked-out one. SetUp shows the
// overlay and the panel behind rows(); tests that need the other panel visible show it themselves.
// Ctrl is the shared flag hud->ctrl, which stays as last set, so a test must clear it before a
// plain click.
class IconBars : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        showOverlay("ST_MiddlePanelOvl");
        showElement("sl_armyinfo5_panel");
    }
    void showElement(const std::string& name)
    {
        // A name without an element is passed over silently, so a misspelt one only surfaces in a
        // later expectation.
        if (GuiElement* e = el(name)) e->show();
    }
    /// The rows over army info panel 5's five bars (the same element layout the swap dialog's rows use).
    std::unique_ptr<SLIconRows> rows() { return std::make_unique<SLIconRows>("sl_armyinfo5_panel", "sl_armyinfo5_iconbar"); }
    // Row indexes run on across the bars, so 50 covers five bars of ten icons; an index without an
    // icon is skipped. The walk goes upwards, so the result is sorted whatever the order of the
    // clicks.
    static std::vector<int> selectedIndexes(const SLIconRows& r)
    {
        std::vector<int> out;
        for (int i = 0; i < 50; ++i)
            if (r.iconAt(i) && r.iconAt(i)->isSelected()) out.push_back(i);
        return out;
    }
};

}  // namespace

TEST_F(IconBars, FillingShowsTheSquadsAndHidesTheRest)
{
    showElement("sl_armyinfo1_panel");
    SLIconBar bar("sl_armyinfo1_iconbar1");
    std::vector<SLSquad*> squads = world->squads({"alv_rifles_1", "plain", "alv_tanks_1"});
    squads[1]->getParams()->IconName.clear();  // a template whose picture is unknown
    squads[0]->units()[0]->Health = 0.5f;  // one of four men at half health
    bar.fill(squads, 0, 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(bar.icon(i)->getElement(), nullptr);
        // With three squads, icons 0 to 2 are bound and visible; the other seven must be both
        // hidden and unbound.
        EXPECT_EQ(bar.icon(i)->getElement()->isVisible(), i < 3);
        EXPECT_EQ(bar.icon(i)->object, i < 3 ? squads[size_t(i)] : nullptr);
    }
    EXPECT_EQ(bar.icon(0)->getElement()->getMaterialName(), "tl_middle_mp_soldier_unit_icon");
    EXPECT_EQ(bar.icon(1)->getElement()->getMaterialName(), "green_mat");  // a template without a picture
    auto* health = dynamic_cast<ProgressBarGuiElement*>(el("sl_armyinfo1_iconbar1/icon_0/icon0_bars/icon_sg_sh_horz"));
    auto* experience = dynamic_cast<ProgressBarGuiElement*>(el("sl_armyinfo1_iconbar1/icon_0/icon0_bars/icon_sg_sh_vert"));
    ASSERT_NE(health, nullptr);
    ASSERT_NE(experience, nullptr);
    // The health bar shows the squad's mean: three men at 1.0 and one at 0.5 give 3.5 / 4 = 0.875.
    EXPECT_FLOAT_EQ(health->getProgress(), 3.5f / 4.0f);
    EXPECT_FLOAT_EQ(experience->getProgress(), 0.5f);

    bar.fill(squads, 5, 10);  // a start past the list hides all ten
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(bar.icon(i)->getElement()->isVisible()) << i;
}

TEST_F(IconBars, ClicksSelectOneIconAndCtrlTogglesEachIcon)
{
    auto r = rows();
    r->fill(world->riflemen(12));
    GuiElement* first = r->iconAt(0)->getElement();
    GuiElement* third = r->iconAt(2)->getElement();
    // With ten icons to a bar, index 10 is the first of the second bar, so the Ctrl clicks below
    // also cross from bar to bar.
    GuiElement* eleventh = r->iconAt(10)->getElement();
    ASSERT_TRUE(first && third && eleventh);
    const auto [x0, y0] = centre(first);
    const auto [x2, y2] = centre(third);
    const auto [x10, y10] = centre(eleventh);

    mouseAt(first, GE_MOUSE_PRESSED, x0, y0);
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0}));
    mouseAt(first, GE_MOUSE_PRESSED, x0, y0);  // a plain click again: still the only one
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0}));
    mouseAt(third, GE_MOUSE_PRESSED, x2, y2);
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({2}));

    // Icon 2 is still selected here. Ctrl presses on 10 and 0 add to it, giving {0, 2, 10}; a
    // second press on 2 takes it out again.
    hud->ctrl = true;
    mouseAt(eleventh, GE_MOUSE_PRESSED, x10, y10);
    mouseAt(first, GE_MOUSE_PRESSED, x0, y0);
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 2, 10}));
    mouseAt(third, GE_MOUSE_PRESSED, x2, y2);
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 10}));
    // Tells a missing frame element from a hidden one before its visibility is checked. The frame
    // must follow the flag: on for icon 0, off for the deselected icon 2.
    EXPECT_NE(el("sl_armyinfo5_iconbar1/icon_0/icon0_bars/icon_sel_pn"), nullptr);
    EXPECT_TRUE(shown("sl_armyinfo5_iconbar1/icon_0/icon0_bars/icon_sel_pn"));
    EXPECT_FALSE(shown("sl_armyinfo5_iconbar1/icon_2/icon2_bars/icon_sel_pn"));
}

TEST_F(IconBars, APlainClickUnchecksTheSidesFilterBoxes)
{
    auto r = rows();
    r->fill(world->riflemen(2));
    auto* boxes = root<GuiElement>("Panel", "filters", 0, 0, 10, 10);
    auto* box = make<CCheckBoxGuiElement>("CheckBox", "filters_tank");
    ASSERT_TRUE(boxes && box);
    static_cast<GuiContainer*>(boxes)->addChild(box);
    // The box starts checked, so the Ctrl press has a state to keep and the plain press has one to
    // clear.
    box->setState(true, false, nullptr);
    r->setFilterContainer(boxes);
    const auto [x, y] = centre(r->iconAt(1)->getElement());
    hud->ctrl = true;
    mouseAt(r->iconAt(1)->getElement(), GE_MOUSE_PRESSED, x, y);
    EXPECT_TRUE(box->getState()) << "Ctrl keeps the filters";
    hud->ctrl = false;
    mouseAt(r->iconAt(1)->getElement(), GE_MOUSE_PRESSED, x, y);
    EXPECT_FALSE(box->getState());
}

TEST_F(IconBars, ARectangleSelectsByCornersAndByBandsAcrossAnIcon)
{
    SLIconBar bar("sl_armyinfo1_iconbar1");
    showElement("sl_armyinfo1_panel");
    bar.fill(world->riflemen(10), 0, 10);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(bar.icon(3)->rect(l, t, r, b));
    const float midX = (l + r) / 2, midY = (t + b) / 2;
    // Looking for icon corners inside the rectangle settles only the first case. In the second the
    // rectangle lies wholly within the icon, and in the two bands neither shape holds a corner of
    // the other, so crossing edges must count too.
    const struct {
        const char* what;
        Vector3 a, b;
        bool selects;
    } cases[] = {
        {"a corner of the icon inside", Vector3(l - 2, t - 2, 0), Vector3(l + 3, t + 3, 0), true},
        {"the rectangle inside the icon", Vector3(midX - 2, midY - 2, 0), Vector3(midX + 2, midY + 2, 0), true},
        {"a tall band through the middle", Vector3(midX - 1, t - 30, 0), Vector3(midX + 1, b + 30, 0), true},
        {"a wide band through the middle", Vector3(l - 60, midY - 1, 0), Vector3(r + 60, midY + 1, 0), true},
        {"nothing of the icon", Vector3(l - 2, b + 200, 0), Vector3(l + 3, b + 210, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing is cleared between the cases. The last one follows four that select icon 3 and
        // still expects it unselected, so a call with true must also drop an earlier selection.
        bar.selectInRect(c.a, c.b, true);
        EXPECT_EQ(bar.icon(3)->isSelected(), c.selects);
    }
    // The segment runs along y = 5 from x = 0 to 10 and meets the rectangle spanning x 2 to 4 and
    // y 0 to 10. At y = 20 it passes below it.
    EXPECT_TRUE(SegmentCrossesRect(0, 5, 10, 5, 2, 0, 4, 10));
    EXPECT_FALSE(SegmentCrossesRect(0, 20, 10, 20, 2, 0, 4, 10));
    EXPECT_TRUE(SegmentCrossesRect(3, 3, 3, 3, 2, 0, 4, 10));  // a point inside: the zero divisor is not met
}

TEST_F(IconBars, DraggingRebuildsTheSelectionUnlessCtrlIsHeld)
{
    auto r = rows();
    r->fill(world->riflemen(10));
    GuiElement* first = r->iconAt(0)->getElement();
    const auto [x0, y0] = centre(first);
    const auto [x2, y2] = centre(r->iconAt(2)->getElement());
    const auto [x5, y5] = centre(r->iconAt(5)->getElement());
    mouseAt(first, GE_MOUSE_PRESSED, x0, y0);
    // The press fixed one corner at the centre of icon 0; dragging to the centre of icon 2 spans
    // icons 0, 1 and 2.
    mouseAt(first, GE_MOUSE_DRAGGED, x2, y2);
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 1, 2}));
    mouseAt(r->iconAt(5)->getElement(), GE_MOUSE_PRESSED, x5, y5);
    hud->ctrl = true;
    // The drag ends where the press began, so the rectangle is a single point inside icon 5. The
    // icon stays selected instead of being toggled off.
    mouseAt(r->iconAt(5)->getElement(), GE_MOUSE_DRAGGED, x5, y5);
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({5}));
    hud->ctrl = false;
    mouseAt(first, GE_MOUSE_PRESSED, x0, y0);
    // Ctrl goes down after the plain press, which has already reduced the selection to icon 0. The
    // drag then adds 1 and 2 and leaves 0 selected.
    hud->ctrl = true;
    mouseAt(first, GE_MOUSE_DRAGGED, x2, y2);
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 1, 2}));
}

TEST_F(IconBars, TypeGroupsSelectAndTheAllBoxKeepsTheCheckedGroups)
{
    auto r = rows();
    // rifles, mg, tank, howitzer, plane, rifles
    r->fill(world->squads({"alv_rifles_1", "alv_mg_1", "alv_tanks_1", "alv_howitzer_1", "alv_planes_1", "plain"}));
    r->selectGroup("artillery");
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({3}));
    // An unknown group leaves the selection as it was; it does not clear it.
    r->selectGroup("nothing");
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({3}));
    r->selectAll();
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 1, 2, 3, 4, 5}));
    r->deselectGroup("tank", "swap_filter_all swap_filter_infantry");  // "all" still checked: nothing
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 1, 2, 3, 4, 5}));
    r->deselectGroup("tank", "swap_filter_infantry");
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 1, 3, 4, 5}));
    r->selectAll();
    // Unchecking the "all" box drops every icon except those whose group is still in the checked
    // list. Infantry covers the rifles at 0, the machine gun at 1 and the plain squad at 5.
    r->deselectGroup("swap_filter_all", "swap_filter_infantry");  // only the infantry kinds stay
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 1, 5}));
}

TEST_F(IconBars, GroupWalksEndAtTheFirstEmptyIcon)
{
    auto r = rows();
    r->fill(world->riflemen(3));
    // A squad bound past an empty icon (fill never leaves one so) is not visited.
    SLSquad* late = world->squad("alv_tanks_1");
    r->iconAt(5)->object = late;
    // Icons 3 and 4 have no squad, so the walk ends at 3 and does not reach the tank at 5.
    // selectAll below stops at the same place.
    r->selectGroup("tank");
    EXPECT_FALSE(r->iconAt(5)->isSelected());
    r->selectAll();
    EXPECT_EQ(selectedIndexes(*r), std::vector<int>({0, 1, 2}));
}

TEST_F(IconBars, TheHintNamesTheSquadAndEmptyIconsHaveNone)
{
    SLIconBar bar("sl_armyinfo1_iconbar1");
    SLSquad* squad = world->squad("alv_rifles_1", 0.25f, 0.755f);
    bar.fill({squad}, 0, 10);
    // One squad was filled in, so icon 4 is unbound and has no hint to give.
    EXPECT_EQ(bar.getToolTipElement(bar.icon(4)->getElement()), nullptr);
    GuiElement* tip = bar.getToolTipElement(bar.icon(0)->getElement());
    ASSERT_EQ(tip, el("sl_hyper_text_hint_panel"));
    EXPECT_FLOAT_EQ(tip->getWidth(), 302.0f);
    // The key is "IDS_" plus the template name without its trailing "_1"; a name with no such
    // ending is kept whole.
    EXPECT_EQ(slgui::nameKeyOf("alv_rifles_1"), "IDS_alv_rifles");
    EXPECT_EQ(slgui::nameKeyOf("plain"), "IDS_plain");
}
