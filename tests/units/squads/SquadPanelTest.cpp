/** @file SquadPanelTest.cpp The panel over a squad: made from its template, icon and level, placed over the leader, tooltips, the reload's hint. */
#include "units/squads/TLBaseSquad.h"

#include "core/text/StringTable.h"
#include "engine/command/GameTimer.h"
#include "gui/widgets/ProgressBarGuiElement.h"
#include "gui/widgets/WidgetSupport.h"
#include "support/LogCapture.h"
#include "units/UnitTestSupport.h"
#include "units/core/UnitCVars.h"

using namespace guitest;
using unittest::TestUnit;

namespace {

/// The GUI of the widget tests with the squad panel's overlay and template, and a small battle.
class SquadPanel : public WidgetFixture {
protected:
    // The widget fixture comes first because the overlay and the template are created through it.
    // The host is filled and installed before the manager is made, and TearDown undoes this in
    // reverse.
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // Squads look for this overlay by name; without it they get no panel, as the last case of
        // the last test shows.
        panels = overlays->createOverlay("TL_SquadsSelectPanels");
        auto* templ = make<GuiContainer>("Panel", "tl_squad_panel_templ", true);
        ASSERT_NE(templ, nullptr);
        for (const auto& [type, name] : std::vector<std::pair<std::string, std::string>>{
                 {"Panel", "squad_icon"}, {"Panel", "squad_level"}, {"ProgressBar", "squad_health_bar"}, {"Panel", "squad_reload_bar"}}) {
            GuiElement* part = registry->createElementRaw(type, name);
            ASSERT_NE(part, nullptr) << type;
            // Each part is marked as a template and as cloneable, since a squad's panel has to
            // come with its own icon, level mark and bars.
            part->setFlag(GEF_TEMPLATE, true);
            part->setCloneable(true);
            templ->addChild(part);
        }
        unittest::Row row;
        row.name = "rifle_guard";
        unittest::Row armed = row;  // with a pool of rounds, so that it reloads
        armed.name = "rifle_armed";
        armed.rounds = 2;
        unittest::loadParams({row, armed});
        // Player 0 is the local one, so its squads get the player's icon and the hold flag; player
        // 1 stands for the enemy.
        host.players.push_back(std::make_unique<unittest::TestPlayer>(0, true));
        host.players.push_back(std::make_unique<unittest::TestPlayer>(1, false));
        host.scene = &scene;
        TacticHost::install(&host);
        manager = std::make_unique<TLUnitManager>();
    }
    void TearDown() override
    {
        // The manager goes while the host is still installed, and the overlay reference is dropped
        // before the base class takes the GUI down.
        manager.reset();
        TacticHost::install(nullptr);
        UnloadGameParams();
        panels = OCC::SmartPtr<Overlay>();
        WidgetFixture::TearDown();
    }
    // Builds the squad by hand so that a test can choose the unit type apart from the table row.
    // Units are handed to both the manager and the squad, and they join before onCreate because
    // their type decides whether the squad gets a panel: planes have none. The units stand 30
    // apart along x, the first one being the leader.
    TLBaseSquad* squadOf(int player, int units, const char* row = "rifle_guard", int unitType = UnitType::soldier)
    {
        auto* s = new TLBaseSquad();
        s->setInitialPlayerId(player);
        s->initFromTemplate(GetGameParam("Units", row));
        for (int i = 0; i < units; ++i) {
            auto* u = new TestUnit(unitType);
            u->setMaxHealth(100.0f);
            u->setHealth(100.0f);
            u->setPosition({float(i) * 30.0f, 0, -100});
            u->setFlag(UF_VISIBLE, true);
            manager->addUnit(u);
            s->addUnit(u);
        }
        s->onCreate();
        manager->addSquad(s);
        return s;
    }

    scenetest::SceneFixture sceneFixture;
    // Declared before the host, which keeps a pointer to it, so the scene is destroyed after the
    // host.
    scenetest::TestScene scene;
    unittest::TestHost host;
    OCC::SmartPtr<Overlay> panels;
    std::unique_ptr<TLUnitManager> manager;
};

}  // namespace

TEST_F(SquadPanel, ASquadGetsItsPanelWithTransparentPartsAndIconsByOwner)
{
    TLBaseSquad* mine = squadOf(0, 2);
    GuiElement* panel = mine->getPanel();
    ASSERT_NE(panel, nullptr);
    // A match at position 0 means the name starts with the template's name; the rest differs from
    // squad to squad.
    EXPECT_EQ(panel->getName().rfind("tl_squad_panel_templ_", 0), 0u);
    EXPECT_TRUE(panels->isShown());
    for (GuiElement* part : {panel, mine->getPanelIcon(), mine->getPanelLevel(), mine->getPanelHealthBar(), mine->getPanelReloadBar()}) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->isEventTransparent()) << part->getName();
    }
    EXPECT_FALSE(mine->getPanelReloadBar()->isVisible());
    EXPECT_TRUE(mine->hasFlag(UF_VISIBLE));
    mine->updatePanelIcon(0);
    EXPECT_EQ(mine->getPanelIcon()->getMaterialName(), "tl_sq_p_icon_soldier_player");
    EXPECT_TRUE(mine->hasFlag(UF_HOLD_POSITION)) << "the local player's squads hold until ordered";
    EXPECT_EQ(mine->getPanelLevel()->getMaterialName(), "tl_middle_exp0");
    TLBaseSquad* theirs = squadOf(1, 1);
    // The squad's own player id is passed, and the enemy icon still results, so the choice depends
    // on whether that player is the local one.
    theirs->updatePanelIcon(1);
    EXPECT_EQ(theirs->getPanelIcon()->getMaterialName(), "tl_sq_p_icon_soldier_enemy");
    EXPECT_FALSE(theirs->hasFlag(UF_HOLD_POSITION));

    // Over the leader, with the health of the squad; hidden while the leader is inside a house.
    mine->getUnit(1)->setHealth(50.0f);
    // The new health and the leader's state reach the panel through this call, so it is repeated
    // after each change.
    mine->updateScreenMarker();
    EXPECT_TRUE(panel->isVisible());
    auto* bar = dynamic_cast<ProgressBarGuiElement*>(mine->getPanelHealthBar());
    ASSERT_NE(bar, nullptr);
    // One unit has 100 and the other 50 of a possible 200 together: 150 / 200 = 0.75.
    EXPECT_FLOAT_EQ(bar->getProgress(), 0.75f);
    static_cast<TestUnit*>(mine->getUnit(0))->state = UnitState::HOUSE;
    mine->updateScreenMarker();
    EXPECT_FALSE(panel->isVisible());

    // A reload adds its hint to the tooltip; the end of the reload puts the squad's own text back.
    mine->setRounds(0);
    const std::wstring before = panel->getToolTip();
    mine->onReloadDone();
    EXPECT_EQ(panel->getToolTip(), GetString("IDS_rifle"));
    (void)before;
    // Copied now because the panel cannot be asked for its name once the squad is deleted.
    const std::string name = panel->getName();
    manager->deleteSquad(mine);
    // Deleted elements wait in the registry until this flush; the lookup by name is meaningful
    // only after it.
    registry->flushPendingDeletes();
    EXPECT_EQ(registry->getElement(name), nullptr) << "the panel goes with its squad";
}

TEST_F(SquadPanel, TheLevelMarkStaysHiddenWhenSwitchedOff)
{
    // Set before the squad is made, so that the panel is created with the switch already off.
    unittest::CVarSet off(unitcvars::d_showUnitLevelPanel, "false");
    TLBaseSquad* mine = squadOf(0, 1);
    ASSERT_NE(mine->getPanelLevel(), nullptr);
    // The element still exists when switched off; it is merely hidden, and refreshing the icon
    // must not show it again.
    EXPECT_FALSE(mine->getPanelLevel()->isVisible());
    mine->updatePanelIcon(0);
    EXPECT_FALSE(mine->getPanelLevel()->isVisible());
}

// A squad whose pool runs dry starts its reload with or without a panel; the panel's tooltip gets the reload's hint,
// and only a squad that was to have a panel and has none logs it as an error.
TEST_F(SquadPanel, AReloadWithoutAPanelIsAnErrorOnlyWhereThePanelShouldBe)
{
    GameTimerManager timers;
    const struct {
        const char* what;
        int unitType;
        // These two describe the situation to set up; the two below are the outcome expected from
        // it.
        bool overlayShown, panelDeleted;
        bool panel, error;
    } cases[] = {
        {"a squad with its panel", UnitType::soldier, true, false, true, false},
        {"an aircraft has no panel", UnitType::plane, true, false, false, false},
        {"a panel the interface deleted", UnitType::soldier, true, true, false, true},
        {"an interface without squads' panels", UnitType::soldier, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.overlayShown) {
            // The fixture's own reference is released before the overlay is removed. The removal
            // is not undone, so the case that uses it has to stay last in the table.
            panels = OCC::SmartPtr<Overlay>();
            overlays->removeByName("TL_SquadsSelectPanels");
            ASSERT_EQ(overlays->getOverlay("TL_SquadsSelectPanels"), nullptr);
        }
        TLBaseSquad* s = squadOf(1, 2, "rifle_armed", c.unitType);
        if (c.panelDeleted) {
            ASSERT_NE(s->getPanel(), nullptr);
            // Removes the panel without telling the squad. After the flush the squad must report
            // no panel rather than keep a pointer to the destroyed element.
            registry->destroyElement(s->getPanel());
            registry->flushPendingDeletes();
        }
        ASSERT_EQ(s->getPanel() != nullptr, c.panel);
        // Opened after the squad is set up, so only messages from the reload are examined.
        LogCapture log;
        // Empties the pool of two rounds; the update that follows is what notices it and starts
        // the reload.
        s->setRounds(0);
        s->update();
        EXPECT_TRUE(s->isReloading());
        EXPECT_EQ(log.contains("TLBaseSquad::update: mSquadPanel == NULL", "ERROR"), c.error) << log.text();
        if (c.panel) {
            // Searched for within the text, since the hint is added to the squad's own tooltip and
            // does not replace it.
            EXPECT_NE(s->getPanel()->getToolTip().find(GetString("IDS_Reload_Ammos_Hint")), std::wstring::npos);
        }
        // Removes the squad and its panel before the next case changes the overlay.
        manager->deleteSquad(s);
        registry->flushPendingDeletes();
    }
}
