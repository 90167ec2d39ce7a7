/** @file HouseUnitsTest.cpp The squad icon bar's hit tests, the house-units panel and the bars over occupied houses. */
#include "HudTestSupport.h"

#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "gui/GuiHost.h"
#include "gui/overlays/Overlay.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "tacticlevel/hud/UnitIconBar.h"

using namespace guitest;

namespace {

/// A battle that writes down what the house pieces ask of it.
struct HouseBattle : HudBattleFace {
    // Squads made with player 0 are therefore the player's own and those with player 1 the
    // enemy's, which decides the badge on the house bar.
    int localPlayerId() const override { return 0; }
    bool arrangeMode() const override { return arranging; }
    // A fixed point, whatever house is asked for, so an order that went through the house exit
    // reads "10,-20" in the log. Orders aimed at a squad's own centre show other numbers.
    bool houseExitPoint(CHouseUnitsInsideHelper*, Vector3& out) const override
    {
        out = Vector3(10, 0, -20);
        return true;
    }
    void squadLeavesHouse(uint32_t squad, const Vector3& p) override
    {
        log.push_back("leave " + std::to_string(squad) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.z)));
    }
    void takeSquadOutOfHouse(uint32_t squad) override { log.push_back("deploy " + std::to_string(squad)); }
    void clearHouseSelection() override { log.push_back("clear houses"); }
    bool arranging = false;
    std::vector<std::string> log;
};

// The centre follows from the id, so a logged position tells which squad was meant: id 4 stands at
// x 400, z -50.
HudSquadInfo insideSquad(uint32_t id, int player, float health, const char* templateName = "rifleman_allies")
{
    HudSquadInfo s;
    s.id = id;
    s.player = player;
    s.health = health;
    s.templateName = templateName;
    s.centre = Vector3(float(id) * 100, 0, -50);
    return s;
}

class HouseUnitsTest : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        // The base fixture clears the registry and loads the HUD's own materials and overlays; the
        // mini-map's materials are added on top of that.
        HudFixture::SetUp();
        parseMaterials(readSourceFile("data/Interface/Materials/minimap.mat"));
    }
    /// A click at a pixel of the viewport.
    MouseEvent clickAt(float x, float y)
    {
        const GuiHost& host = GuiHost::current();
        MouseEvent m(GE_MOUSE_CLICKED, 0);
        m.parameter = 1;
        // Mouse positions are fractions of the viewport, not pixels: pixel 512 on a viewport 1024
        // wide becomes 0.5.
        m.position[0] = x / float(host.getViewportWidth());
        m.position[1] = y / float(host.getViewportHeight());
        return m;
    }
    HouseBattle battle;
};

}  // namespace

TEST_F(HouseUnitsTest, TheIconBarSelectsByPointAndByRectangle)
{
    CTLUnitIconBar bar("tl_houseunits_iconbar1");
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(bar.icon(0)->rect(l, t, r, b));
    const float w = r - l, h = b - t;
    // Icon 1 touches icon 0: a point on their shared border is in both.
    registry->getElement(CTLUnitIconBar::iconName("tl_houseunits_iconbar1", 1))->setPosition(w, 0);
    bar.SelectInPos(Vector3(r, t + 5, 0));
    EXPECT_TRUE(bar.icon(0)->isSelected());
    EXPECT_TRUE(bar.icon(1)->isSelected());
    EXPECT_FALSE(bar.icon(2)->isSelected());
    EXPECT_EQ(bar.getIconAt(l + 1, t + 1), bar.icon(0));
    EXPECT_EQ(bar.getIconAt(l - 50, t + 1), nullptr);

    float l2 = 0, t2 = 0, r2 = 0, b2 = 0;
    ASSERT_TRUE(bar.icon(2)->rect(l2, t2, r2, b2));
    // The two strips are one pixel thick and stick out of icon 2 on both sides, so no corner of
    // one lies inside the other. They are found only by testing whether the rectangles overlap.
    const struct {
        const char* what;
        Vector3 a, b;
        bool icon0, icon2;
    } cases[] = {
        {"wholly inside icon 0", {l + 5, t + 5, 0}, {l + 10, t + 10, 0}, true, false},
        {"a thin strip across icon 2, no corner inside", {l2 - 4, t2 + h / 2, 0}, {r2 + 4, t2 + h / 2 + 1, 0}, false, true},
        {"a tall strip down icon 2's middle", {l2 + w / 2, t2 - 10, 0}, {l2 + w / 2 + 1, b2 + 10, 0}, false, true},
        {"beside everything", {l - 100, t - 100, 0}, {l - 90, t - 90, 0}, false, false},
    };
    for (const auto& c : cases) {
        // Each call replaces the selection before it: icon 0, picked in the first case, must be
        // off again in the second.
        bar.SelectInRect(c.a, c.b);
        EXPECT_EQ(bar.icon(0)->isSelected(), c.icon0) << c.what;
        EXPECT_EQ(bar.icon(2)->isSelected(), c.icon2) << c.what;
        EXPECT_FALSE(bar.icon(5)->isSelected()) << c.what;
    }
}

TEST_F(HouseUnitsTest, AHouseBarShowsItsSquadsAndSendsTheFirstOut)
{
    gui_elements::Overlay* overlay = overlays->getOverlay("TL_HouseUnitsOvl");
    ASSERT_NE(overlay, nullptr);
    overlay->show();  // as the level does when it makes the HUD
    // Kept outside the block because the last check looks the element up after the bar itself is
    // gone.
    std::string name;
    {
        CTLHouseUnitsBar bar(nullptr, battle);
        name = bar.getName();
        gui_elements::GuiElement* element = registry->getElement(name);
        ASSERT_NE(element, nullptr);
        EXPECT_FALSE(element->isVisible());

        bar.show();
        std::vector<HudSquadInfo> inside;
        // Two squads more than the bar has slots for; the surplus must neither fail nor disturb
        // the ten that are shown.
        for (uint32_t i = 1; i <= 12; ++i) inside.push_back(insideSquad(i, 0, 0.25f));
        bar.fillSquads(inside);
        const auto slot = [&](int i) { return registry->getElement(name + "/tl_houseunits_bars_bar" + std::to_string(i)); };
        for (int i = 1; i <= 10; ++i) EXPECT_TRUE(slot(i)->isVisible()) << i;
        EXPECT_EQ(registry->getElement(name + "/tl_houseunits_bars_up_icon")->getMaterialName(), "tl_sq_p_icon_soldier_player");
        auto* health = dynamic_cast<gui_elements::ProgressBarGuiElement*>(registry->getElement(name + "/tl_houseunits_bars_bar1/icon_housebar_pg"));
        ASSERT_NE(health, nullptr);
        EXPECT_FLOAT_EQ(health->getProgress(), 0.25f);
        // The template is "rifleman_allies" but the tool tip's text key has no side suffix.
        EXPECT_EQ(slot(1)->getToolTip(), GetString("IDS_rifleman"));

        // The enemy's squads, two of them: the enemy badge, slots 3 to 10 hidden.
        bar.fillSquads({insideSquad(7, 1, 1.0f), insideSquad(8, 1, 1.0f)});
        EXPECT_EQ(registry->getElement(name + "/tl_houseunits_bars_up_icon")->getMaterialName(), "tl_sq_p_icon_soldier_enemy");
        EXPECT_TRUE(slot(2)->isVisible());
        EXPECT_FALSE(slot(3)->isVisible());

        bar.setPlacement(120, 80);
        EXPECT_TRUE(element->isVisible());
        // The three clicks take three ways. Outside deployment squad 7, the first inside, leaves
        // by the house's exit point; in deployment it is taken out directly; with the house empty
        // nothing is logged.
        click(element);
        battle.arranging = true;
        click(element);
        bar.fillSquads({});
        click(element);
        EXPECT_EQ(battle.log, (std::vector<std::string>{"leave 7 10,-20", "deploy 7"}));
    }
    // The element is still due for removal when the bar's block ends; the flush carries that out,
    // so the lookup must come after it.
    flush();
    EXPECT_EQ(registry->getElement(name), nullptr);
}

TEST_F(HouseUnitsTest, TheHouseUnitsPanelOpensOnlyWhenAskedForAndSendsSquadsOut)
{
    overlays->getOverlay("TL_HouseUnitsOvl")->show();
    CTLHouseUnits panel(battle);
    gui_elements::GuiElement* element = registry->getElement("tl_houseunits_panel");
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->isVisible());
    const std::vector<HudSquadInfo> inside = {insideSquad(3, 0, 1.0f), insideSquad(4, 0, 0.5f)};
    panel.showHouse(0, inside);
    EXPECT_FALSE(element->isVisible());  // the variable is off by default

    CVar* shown = CVar_Find("d_showBottomHousePanel");
    ASSERT_NE(shown, nullptr);
    // The variable belongs to the process and not to the fixture, which is why the test sets it
    // back at its end.
    shown->setFromText("true");
    panel.showHouse(4, inside);  // a bridge
    EXPECT_FALSE(element->isVisible());
    panel.showHouse(1, inside);
    EXPECT_TRUE(element->isVisible());
    // Two squads fill icons 0 and 1, so icon 2 is the first one left hidden.
    EXPECT_TRUE(panel.getBar().icon(1)->getElement()->isVisible());
    EXPECT_FALSE(panel.getBar().icon(2)->getElement()->isVisible());

    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(panel.getBar().icon(1)->rect(l, t, r, b));
    // Icon 1 stands for the second squad in the list, id 4, which is sent to its own centre at
    // 400,-50.
    MouseEvent onSecond = clickAt(l + 3, t + 3);
    panel.mouseClicked(onSecond);
    // A point far left of the bar hits no icon and must leave the log as it is.
    MouseEvent onEmpty = clickAt(l - 1000, t);
    panel.mouseClicked(onEmpty);
    // Closing does two things: it hides the panel and clears the house selection, the log's last
    // entry.
    click(registry->getElement("tl_houseunits_panel_close"));
    EXPECT_FALSE(element->isVisible());
    EXPECT_EQ(battle.log, (std::vector<std::string>{"leave 4 400,-50", "clear houses"}));
    shown->setFromText("false");
}
