/** @file RightPanelStatesTest.cpp The infantry and machine-gun states of the right orders panel: flags, gaits and the order sent again. */
#include "HudTestSupport.h"

#include "tacticlevel/hud/TLRightPanel.h"
#include "core/diag/VerboseLevels.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "units/core/UnitFlags.h"

#include <initializer_list>
#include <memory>

using namespace guitest;

namespace {

/// Two selected squads whose flag words the states change; the first leader may be on its way.
struct FlagBattle : HudBattleFace {
    bool hasLocalPlayer() const override { return true; }
    void selectedSquads(std::vector<HudSquadInfo>& out) const override { out = squads; }
    // Changes just the bits of the mask on the squad with that id, so the other flags stay and an
    // unknown id changes nothing.
    void setSquadFlag(uint32_t id, unsigned mask, bool on) override
    {
        for (HudSquadInfo& s : squads)
            if (s.id == id) s.flags = on ? (s.flags | mask) : (s.flags & ~mask);
    }
    // Logged but not stored: in the log a gait of 1 comes from "run" and 0 from "march".
    void setSquadGait(uint32_t id, int gait) override { log.push_back("gait " + std::to_string(id) + " " + std::to_string(gait)); }
    // The point is filled in either way; the return value alone says whether there is a move to
    // send again.
    bool selectionDestination(Vector3& out) const override
    {
        out = Vector3(300, 0, -40);
        return moving;
    }
    void resendMove(const Vector3& p) override { log.push_back("move " + std::to_string(int(p.x)) + "," + std::to_string(int(p.z))); }
    bool selectionHasLyingUnit() const override { return lying; }
    std::vector<HudSquadInfo> squads;
    bool moving = false, lying = false;
    std::vector<std::string> log;
};

// Starts each test with two riflemen squads, ids 1 and 2, without flags of their own. The states
// are driven directly through handleOrder, with no panel and no clicks between.
class RightPanelStates : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        for (uint32_t id : {1u, 2u}) {
            HudSquadInfo s;
            s.id = id;
            s.templateName = "rifleman_allies";
            battle.squads.push_back(s);
        }
    }
    // Takes the position in the list, not the id: 0 is squad 1.
    unsigned flagsOf(size_t i) const { return battle.squads[i].flags; }
    FlagBattle battle;
};

}  // namespace

TEST_F(RightPanelStates, InfantryOrdersSetTheSquadsFlagsAndGait)
{
    TLRPSoldierState soldier(battle, "activate_soldier");
    const struct {
        const char* order;
        unsigned set, clear;  ///< on both squads afterwards
        const char* voice;
    } cases[] = {
        {"supressive_fire", UF_SOLDIER_ALWAYS_LIE, UF_SOLDIER_ALWAYS_RUN, "supressive_fire"},
        {"run", UF_SOLDIER_ALWAYS_RUN, UF_SOLDIER_ALWAYS_LIE, "run"},
        {"march", 0, UF_SOLDIER_ALWAYS_RUN, "march"},
        {"ambush", UF_AMBUSH, 0, "ambush"},
        {"grenades", UF_SOLDIER_CAN_USE_GRENADE, 0, "grenades_conf_"},
    };
    // The cases build on each other, since the flags are not reset between them: "run" has to
    // remove the lying flag that "supressive_fire" set, and "march" the running flag that "run"
    // set.
    for (const auto& c : cases) {
        EXPECT_TRUE(soldier.handleOrder(c.order)) << c.order;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(flagsOf(i) & c.set, c.set) << c.order;
            EXPECT_EQ(flagsOf(i) & c.clear, 0u) << c.order;
        }
        EXPECT_EQ(soldier.lastVoice(), c.voice) << c.order;
    }
    // March clears lying only when a unit of the selection lies.
    battle.squads[0].flags |= UF_SOLDIER_ALWAYS_LIE;
    // No unit lies yet, so the flag just set by hand has to survive this march; the same order
    // after lying turns true removes it.
    soldier.handleOrder("march");
    EXPECT_NE(flagsOf(0) & UF_SOLDIER_ALWAYS_LIE, 0u);
    battle.lying = true;
    soldier.handleOrder("march");
    EXPECT_EQ(flagsOf(0) & UF_SOLDIER_ALWAYS_LIE, 0u);
    // False tells that the order isn't one of this state's own; the binocular belongs to the
    // officer.
    EXPECT_FALSE(soldier.handleOrder("binocular"));
}

TEST_F(RightPanelStates, RunAndMarchSendAMovingSelectionOnAgain)
{
    TLRPCommonSoldierState infantry(battle, "activate_soldier_common");
    infantry.handleOrder("run");  // standing: no order
    battle.moving = true;
    infantry.handleOrder("march");
    // Both squads get their gait first, then one move goes out for the whole selection. The "run"
    // given while standing left gaits but no move.
    EXPECT_EQ(battle.log, (std::vector<std::string>{"gait 1 1", "gait 2 1", "gait 1 0", "gait 2 0", "move 300,-40"}));
    EXPECT_FALSE(infantry.handleOrder("grenades"));  // riflemen only
}

TEST_F(RightPanelStates, MachineGunsTakeAmbushAndKeepTheirCommonOrders)
{
    TLRPMachinegunState gun(battle, "activate_machinegun");
    EXPECT_TRUE(gun.handleOrder("ambush"));
    EXPECT_NE(flagsOf(0) & UF_AMBUSH, 0u);
    // The same kind appears as the last number in the "say" lines that guns log below.
    EXPECT_EQ(gun.getVoiceKind(), 3);
    EXPECT_TRUE(gun.handleOrder("stop"));
    EXPECT_FALSE(gun.handleOrder("run"));
}

namespace {

/// The squads of the selection by their panel type, recording every order the unit panels give.
struct UnitPanelBattle : HudBattleFace {
    bool hasLocalPlayer() const override { return true; }
    void selectedSquads(std::vector<HudSquadInfo>& out) const override { out = squads; }
    void stopSquad(uint32_t id) override { log.push_back("stop " + std::to_string(id)); }
    void setSquadFlag(uint32_t id, unsigned mask, bool on) override
    {
        for (HudSquadInfo& s : squads)
            if (s.id == id) s.flags = on ? (s.flags | mask) : (s.flags & ~mask);
    }
    // Stores the type as well as logging it, because the shell buttons show what the squads have
    // loaded after the click.
    void setSquadAmmo(uint32_t id, int type) override
    {
        log.push_back("ammo " + std::to_string(id) + " " + std::to_string(type));
        for (HudSquadInfo& s : squads)
            if (s.id == id) s.ammoType = type;
    }
    void squadAirFire(uint32_t id) override { log.push_back("airfire " + std::to_string(id)); }
    void officerBinocular() override { log.push_back("binocular"); }
    void moveBalloons() override { log.push_back("balloons"); }
    void sayOrder(const std::string& name, int kind) override { log.push_back("say " + name + " " + std::to_string(kind)); }
    bool selectionDestination(Vector3& out) const override
    {
        out = Vector3(80, 0, -20);
        return moving;
    }
    void resendMove(const Vector3& p) override { log.push_back("move " + std::to_string(int(p.x)) + "," + std::to_string(int(p.z))); }
    bool gasShellsAvailable() const override { return gas; }
    // The cursor is really kept, so a second click on the same order can see that the first one
    // armed it.
    std::string cursorName() const override { return cursor; }
    void setCursor(const std::string& name) override { cursor = name; }

    // Replaces the whole selection with fresh squads, numbered from 1 in the order given; flags
    // and ammunition set on earlier squads are gone. The panel learns of it only when the test
    // calls update.
    void select(const std::vector<const char*>& types)
    {
        squads.clear();
        for (const char* type : types) {
            HudSquadInfo s;
            s.id = uint32_t(squads.size() + 1);
            s.panelType = type;
            s.templateName = std::string(type) + "_squad";
            squads.push_back(s);
        }
    }
    std::vector<HudSquadInfo> squads;
    std::vector<std::string> log;
    std::string cursor = "default";
    bool moving = false, gas = true;
};

/// The right panel on the game's overlay with the states' own script loaded.
class UnitPanels : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        panel = std::make_unique<TLRightPanel>(battle);
        // The panel is built before the script is loaded, but the script has to be there before
        // the first update picks a state and its buttons.
        scripts->doString(readSourceFile("data/LuaScripts/TacticLevel/tl_right_panel.lua"));
    }
    void TearDown() override
    {
        // The panel goes first, while the widgets and the script manager it works with, torn down
        // by the base fixture, still exist.
        panel.reset();
        HudFixture::TearDown();
    }
    /// The commands of the shown numbered buttons, in their order.
    std::vector<std::string> shownOrders() const
    {
        // Slots without an element and hidden ones are skipped, so the result can be compared with
        // the expected row exactly, order included.
        std::vector<std::string> out;
        for (int i = 0; i < panel->getButtonCount(); ++i) {
            const BaseScriptBtnPanel::Button& b = panel->getButton(i);
            if (b.element && b.element->isVisible()) out.push_back(b.command);
        }
        return out;
    }
    // Null when the panel has no button for the command; the panel keeps ownership, so the pointer
    // is not to be held over a new selection.
    gui_elements::ButtonGuiElement* orderButton(const std::string& command) const
    {
        const BaseScriptBtnPanel::Button* b = panel->findButton(command);
        return b ? b->element.get() : nullptr;
    }
    void clickOrder(const std::string& command)
    {
        gui_elements::ButtonGuiElement* b = orderButton(command);
        // A failure here leaves this helper only, not the test that called it, but it keeps the
        // click from reaching a null button.
        ASSERT_NE(b, nullptr) << command;
        click(b);
    }
    UnitPanelBattle battle;
    std::unique_ptr<TLRightPanel> panel;
};

using Orders = std::vector<std::string>;

}  // namespace

// The class level that "TLRightPanel_setDefaultVerboseLevel" sets reaches the battle's right panel itself.
TEST_F(UnitPanels, TheClassLevelScriptsSetReachesThePanel)
{
    DebugManager& debug = DebugManager::getInstance();
    VerboseRegistry* panels = debug.registry("TLRightPanel");
    ASSERT_NE(panels, nullptr);
    ASSERT_TRUE(panels->matches(*panel)) << "bound to the panel's class";
    const int base = debug.baseLevel;
    panels->setDefaultLevel(2);
    // The higher of the base level and the class level counts, so the check holds whatever level
    // the run was started with.
    EXPECT_EQ(debug.verboseLevel(panel.get()), std::max(base, 2));
    panels->setDefaultLevel(0);  // levels stay for the life of the process
    EXPECT_EQ(debug.verboseLevel(panel.get()), base);
}

TEST_F(UnitPanels, TheSelectionPicksItsStateAndItsButtons)
{
    const Orders infantry{"supressive_fire", "run", "march", "ambush", "patrol"};
    // Takes its list by value, so the shared infantry orders stay as they are for the next case.
    auto plus = [](Orders o, const char* more) {
        o.push_back(more);
        return o;
    };
    // One type picks the state of its name, whatever the number of squads. Several kinds of foot
    // soldiers share "common_soldier"; any other mix, or a type with no state, falls back to
    // "common". An empty selection gives an empty key.
    const struct {
        std::vector<const char*> types;
        const char* state;
        Orders orders;
    } cases[] = {
        {{}, "", {}},
        {{"soldier", "soldier"}, "soldier", plus(infantry, "grenades")},
        {{"special"}, "special", plus(infantry, "grenades")},
        {{"officer"}, "officer", plus(infantry, "binocular")},
        {{"soldier", "officer", "flamer"}, "common_soldier", infantry},  // foot soldiers of several kinds
        {{"tank"}, "tank", {"patrol", "rotate"}},
        {{"tank", "howitzer"}, "common", {"patrol", "rotate"}},  // any other mix
        {{"howitzer"}, "howitzer", {"ammo_ofg", "ammo_smoke", "ammo_gas", "noattack"}},
        {{"mortar"}, "mortar", {"ammo_ofg", "ammo_gas", "noattack"}},
        {{"anti_tank_cannon"}, "anti_tank_cannon", {"ammo_ofg", "ammo_bb"}},
        {{"cannon"}, "cannon", {}},
        {{"reactiv"}, "reactiv", {}},
        {{"machine_gun"}, "machine_gun", {"ambush"}},
        {{"antiair"}, "antiair", {"airfire"}},
        {{"cavalry"}, "cavalry", {"run", "march", "patrol"}},
        {{"ballone"}, "ballone", {"balloon"}},
        {{"zeppelin"}, "common", {"patrol", "rotate"}},  // a type without a state of its own
        {{""}, "common", {"patrol", "rotate"}},
        {{}, "", {}},  // cleared again: no buttons
    };
    // One panel goes through all cases, so each also proves that the buttons of the state before
    // it are gone.
    for (const auto& c : cases) {
        battle.select(c.types);
        panel->update();
        EXPECT_EQ(panel->pickedKey(), c.state) << c.state;
        EXPECT_EQ(panel->getState(), panel->findState(c.state)) << c.state;
        EXPECT_EQ(shownOrders(), c.orders) << c.state;
    }
}

TEST_F(UnitPanels, AClickGivesItsOrderToTheSelection)
{
    // Two guns log an "ammo" line each but speak once. The shell numbers are 1 for "ammo_bb", 2
    // for "ammo_smoke" and 3 for "ammo_gas". An empty log, as for the machine gun, means that the
    // order works through flags alone.
    const struct {
        std::vector<const char*> types;
        const char* command;
        Orders log;
    } cases[] = {
        {{"anti_tank_cannon", "anti_tank_cannon"}, "ammo_bb", {"ammo 1 1", "ammo 2 1", "say ammo_bb 3"}},
        {{"howitzer"}, "ammo_smoke", {"ammo 1 2", "say ammo_smoke 3"}},
        {{"mortar"}, "ammo_gas", {"ammo 1 3"}},  // the mortar switches without a word
        {{"antiair"}, "airfire", {"airfire 1", "say airfire 3"}},
        {{"officer"}, "binocular", {"binocular", "say binocular 5"}},
        {{"ballone"}, "balloon", {"balloons"}},
        {{"soldier"}, "grenades", {"say grenades_conf_ 1"}},
        {{"machine_gun"}, "ambush", {}},
    };
    for (const auto& c : cases) {
        battle.select(c.types);
        panel->update();
        // Cleared after update, so that what remains is the click's own doing.
        battle.log.clear();
        clickOrder(c.command);
        EXPECT_EQ(battle.log, c.log) << c.command;
    }
    // The machine gun's ambush is on its squad, and its button shows it.
    EXPECT_NE(battle.squads[0].flags & UF_AMBUSH, 0u);
    // The machine gun was the last case, so its state and its squad are still the current ones.
    EXPECT_TRUE(orderButton("ambush")->isPressed());
    // A patrol click arms the patrol cursor, a second one puts the default back.
    battle.select({"tank"});
    panel->update();
    clickOrder("patrol");
    EXPECT_EQ(battle.cursor, "patrol");
    clickOrder("patrol");
    EXPECT_EQ(battle.cursor, "default");
}

TEST_F(UnitPanels, GunsHoldFireEachByItselfAndShowTheirShells)
{
    battle.select({"howitzer", "howitzer"});
    battle.squads[0].flags = UF_DEAD_AND_FALLED;  // already holds fire
    battle.squads[1].flags = UF_IN_ATTACK;        // firing
    // Gives the second gun gas shells, which is what lights the gas button below.
    battle.squads[1].ammoType = 3;
    panel->update();
    EXPECT_FALSE(orderButton("noattack")->isPressed());  // one is free to fire
    EXPECT_TRUE(orderButton("ammo_gas")->isPressed());
    EXPECT_FALSE(orderButton("ammo_ofg")->isPressed());
    // Each gun flips its own state: the first, holding, is freed; the second, firing, is stopped
    // and then holds. One gun is free before and after, so the button stays up, and "stop 2" is
    // the only order logged.
    clickOrder("noattack");
    EXPECT_EQ(battle.squads[0].flags & UF_DEAD_AND_FALLED, 0u);  // fires again
    EXPECT_NE(battle.squads[1].flags & UF_DEAD_AND_FALLED, 0u);  // holds, after being stopped
    EXPECT_EQ(battle.log, Orders{"stop 2"});
    EXPECT_FALSE(orderButton("noattack")->isPressed());
    battle.squads[0].flags |= UF_DEAD_AND_FALLED;
    // Any order click also brings the other buttons up to date: the flag set by hand just above
    // shows on "noattack" without a call to update.
    clickOrder("ammo_ofg");
    EXPECT_TRUE(orderButton("noattack")->isPressed());  // neither is free now
    EXPECT_TRUE(orderButton("ammo_ofg")->isPressed());

    // Without the campaign's gas shells the gas button goes; the mortar is not walked either.
    battle.gas = false;
    // The panel asks about gas shells while it sets up the buttons, so the answer is changed
    // before the new selection and its update.
    battle.select({"mortar"});
    panel->update();
    EXPECT_FALSE(orderButton("ammo_gas")->isVisible());
    EXPECT_EQ(shownOrders(), (Orders{"ammo_ofg", "noattack"}));
}

TEST_F(UnitPanels, VehiclesTurnOnlyWhenTheyTurnOnTheSpot)
{
    battle.select({"tank"});
    battle.squads[0].rotateRadius = 30.0f;  // an armoured car turns in a curve
    panel->update();
    EXPECT_FALSE(orderButton("rotate")->isEnabled());
    battle.select({"tank", "tank"});
    // The second tank keeps the default radius, and one squad that can turn on the spot is enough
    // to enable the button.
    battle.squads[0].rotateRadius = 30.0f;
    panel->update();
    EXPECT_TRUE(orderButton("rotate")->isEnabled());
}

TEST_F(UnitPanels, CavalryGallopsAndAMovingSelectionGoesOnAtTheNewPace)
{
    battle.select({"cavalry", "cavalry"});
    battle.moving = true;
    panel->update();
    EXPECT_TRUE(orderButton("march")->isPressed());
    clickOrder("run");
    // For cavalry the gallop is carried by the flag that makes infantry lie down, so don't read
    // this bit without knowing the kind of squad.
    EXPECT_NE(battle.squads[1].flags & UF_SOLDIER_ALWAYS_LIE, 0u);
    EXPECT_EQ(battle.log, Orders{"move 80,-20"});
    clickOrder("run");  // already galloping: nothing sent again
    EXPECT_EQ(battle.log.size(), 1u);
    // The buttons follow the horsemen themselves.
    battle.squads[0].unitFlags = UF_SOLDIER_ALWAYS_LIE;
    panel->updateButtons();
    EXPECT_TRUE(orderButton("run")->isPressed());
    EXPECT_FALSE(orderButton("march")->isPressed());
    clickOrder("march");
    // March takes away both bits, not just the one that "run" set.
    EXPECT_EQ(battle.squads[0].flags & (UF_SOLDIER_ALWAYS_LIE | UF_SOLDIER_USE_GRENADE), 0u);
    // The two entries are one move from the first "run" and one from this march; the repeated
    // "run" added none.
    EXPECT_EQ(battle.log.size(), 2u);
}
