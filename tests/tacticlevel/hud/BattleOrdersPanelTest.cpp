/** @file BattleOrdersPanelTest.cpp The right orders panel over the first map's battle: its squads pick their states and the clicks order them. */
#include "HudTestSupport.h"

#include "../AshfordBattle.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "tacticlevel/hud/TLRightPanel.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "core/attr/Attr.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitHooks.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/core/UnitRows.h"

namespace {

/// The first map's battle with the orders panel on the HUD's overlay, read through the level's own face.
class BattleOrdersPanel : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        scripts.reset();  // the battle brings the game's script manager
        battle = std::make_unique<ashfordtest::AshfordBattle>();
        face = makeLevelHudBattle();
        panel = std::make_unique<TLRightPanel>(*face);
        ScriptMgr::ScriptManager::getInstance()->doString(readSourceFile("data/LuaScripts/TacticLevel/tl_right_panel.lua"));
        selection = battle->level->getSelection(battle->level->getMyPlayerId());
    }
    void TearDown() override
    {
        panel.reset();
        face.reset();
        battle.reset();
        HudFixture::TearDown();
    }
    /// The local player's first squad with men whose orders panel is of that kind, selected alone.
    TLBaseSquad* selectOnly(const std::string& kind)
    {
        selection->clearSelection();
        TLUnitManager* units = TLUnitManager::getInstance();
        for (int i = 0; units && i < units->getSquadCount(); ++i) {
            TLBaseSquad* squad = units->getSquad(i);
            if (squad->getPlayerId() != battle->level->getMyPlayerId() || squad->getUnitCount() == 0) continue;
            if (unitrow::getStringOr(squad->getTemplate(), "RightPanelType") != kind) continue;
            selection->addSquad(squad);
            if (!selection->isSelected(squad)) continue;
            panel->update();
            return squad;
        }
        return nullptr;
    }
    void clickOrder(const std::string& command)
    {
        const BaseScriptBtnPanel::Button* b = panel->findButton(command);
        ASSERT_TRUE(b && b->element) << command;
        click(b->element.get());
    }
    std::vector<std::string> shownOrders() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < panel->getButtonCount(); ++i)
            if (panel->getButton(i).element && panel->getButton(i).element->isVisible()) out.push_back(panel->getButton(i).command);
        return out;
    }

    std::unique_ptr<ashfordtest::AshfordBattle> battle;
    std::unique_ptr<HudBattleFace> face;
    std::unique_ptr<TLRightPanel> panel;
    CTLSelect* selection = nullptr;
};

}  // namespace

TEST_F(BattleOrdersPanel, TheBattlesSquadsShowTheirOrdersAndTheClicksReachThem)
{
    ASSERT_NE(selection, nullptr);
    // Riflemen: their orders, and a run order their flags carry.
    TLBaseSquad* riflemen = selectOnly("soldier");
    ASSERT_NE(riflemen, nullptr) << "the map gives the local player no riflemen";
    EXPECT_EQ(panel->pickedKey(), "soldier");
    EXPECT_EQ(shownOrders(), (std::vector<std::string>{"supressive_fire", "run", "march", "ambush", "patrol", "grenades"}));
    clickOrder("run");
    EXPECT_TRUE(riflemen->hasFlag(UF_SOLDIER_ALWAYS_RUN));
    clickOrder("grenades");
    EXPECT_TRUE(riflemen->hasFlag(UF_SOLDIER_CAN_USE_GRENADE));
    // The fixed hold button switches the squad's hold, which its button then shows.
    const bool held = riflemen->hasFlag(UF_HOLD_POSITION);
    click(registry->getElement("tl_right_panel_btn_hold"));
    EXPECT_NE(riflemen->hasFlag(UF_HOLD_POSITION), held);
    panel->update();
    EXPECT_NE(dynamic_cast<gui_elements::ButtonGuiElement*>(registry->getElement("tl_right_panel_btn_hold"))->isPressed(), held);

    // Field guns: armour-piercing shells from now on.
    TLBaseSquad* guns = selectOnly("anti_tank_cannon");
    ASSERT_NE(guns, nullptr) << "the map gives the local player no field guns";
    EXPECT_EQ(panel->pickedKey(), "anti_tank_cannon");
    clickOrder("ammo_bb");
    EXPECT_EQ(guns->getAmmoDamageType(), 1);
    EXPECT_TRUE(panel->findButton("ammo_bb")->element->isPressed());
    // Nothing selected: no orders.
    selection->clearSelection();
    panel->update();
    EXPECT_EQ(panel->pickedKey(), "");
    EXPECT_TRUE(shownOrders().empty());
}

namespace {
/// A formation that only records that it was told to lay its places out again.
struct MarkedFormation : SquadFormation {
    void update() override {}
    TLBaseUnit* getLeader() override { return nullptr; }
    bool getPosIn(TLBaseSquad*, TLBaseUnit*, float, Vector3&) override { return false; }
    void addSquad(TLBaseSquad*) override {}
    void removeSquad(TLBaseSquad*) override {}
    TLBaseSquad* takeOutSquad() override { return nullptr; }
    int getSquadCount() const override { return 1; }
    void reset() override {}
};
}  // namespace

TEST_F(BattleOrdersPanel, RunAndMarchSetTheSquadsGaitWhichLaysItsFormationOutAgainAndIsSaved)
{
    ASSERT_NE(selection, nullptr);
    TLBaseSquad* riflemen = selectOnly("soldier");
    ASSERT_NE(riflemen, nullptr) << "the map gives the local player no riflemen";
    MarkedFormation formation;
    SquadFormation* own = riflemen->getFormation();
    riflemen->setFormation(&formation);
    ASSERT_EQ(riflemen->getGaitMode(), 0);
    const struct {
        const char* button;
        int gait;
        bool laidOut;  // only a new gait makes the formation lay out its places again
    } steps[] = {{"run", 1, true}, {"run", 1, false}, {"march", 0, true}, {"march", 0, false}, {"run", 1, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        formation.changed = false;
        clickOrder(s.button);
        EXPECT_EQ(riflemen->getGaitMode(), s.gait);
        EXPECT_EQ(formation.changed, s.laidOut);
    }
    riflemen->setFormation(own);

    // A game save keeps the gait; a save without it (an older one) leaves the squad walking as it was.
    AttrHolder parent = AttrHolder::createObject("Squads");
    ASSERT_TRUE(riflemen->save(parent, TLBaseUnit::kSaveState, 0));
    AttrHolder record = parent.getObjectAttribute("Squad" + riflemen->getName(), false);
    ASSERT_TRUE(record);
    const Attr::IntPtr written = record.getIntAttribute("GaitMode", false);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->getValue(), 1);
    riflemen->setGaitMode(0);
    EXPECT_TRUE(riflemen->load(record));
    EXPECT_EQ(riflemen->getGaitMode(), 1);
    AttrHolder older = AttrHolder::createObject("SquadOld");
    older.getIntAttribute("Saved", true)->setValue(TLBaseUnit::kSaveState);
    EXPECT_TRUE(riflemen->load(older));
    EXPECT_EQ(riflemen->getGaitMode(), 1);
}
