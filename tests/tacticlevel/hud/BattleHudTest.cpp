/** @file BattleHudTest.cpp The battle HUD's middle and right panels on the game's own overlay, driven by a stand-in battle. */
#include "HudTestSupport.h"
#include "support/GameTexts.h"
#include "platform/Text.h"

#include "core/config/CVar.h"
#include "core/text/StringTable.h"

#include <cstring>
#include "engine/factory/EnumTables.h"
#include "gui/overlays/Overlay.h"
#include "tacticlevel/hud/BattleHud.h"
#include "tacticlevel/hud/SquadIcons.h"
#include "tacticlevel/hud/TLMiddlePanel.h"
#include "tacticlevel/hud/TLRightPanel.h"
#include "tacticlevel/hud/TLUpPanel.h"
#include "tacticlevel/hud/UnitIconBar.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "tacticlevel/level/TacticCVars.h"
#include "gui/widgets/ProgressBarGuiElement.h"

using namespace guitest;

namespace {

/// The battle as a list of squads the test selects, recording what the panels ask of it.
struct StandInBattle : HudBattleFace {
    bool hasLocalPlayer() const override { return localPlayer; }
    // Walks the selection and not the squad list, so the result keeps the order of selection. The
    // icon order the middle panel is checked for rests on this. An id that matches no squad is
    // dropped without a word.
    void selectedSquads(std::vector<HudSquadInfo>& out) const override
    {
        // Empties the list first, so a vector the caller reuses carries nothing over from an
        // earlier frame.
        out.clear();
        for (uint32_t id : selection)
            for (const HudSquadInfo& s : squads)
                if (s.id == id) out.push_back(s);
    }
    // Replaces the whole selection, which lets a test compare the outcome of a click with a list
    // of one id.
    void selectOnly(uint32_t id) override { selection = {id}; }
    void centreCamera(const Vector3& point) override { centred.push_back(point); }
    void stopSquad(uint32_t id) override { stopped.push_back(id); }
    // An id that belongs to no squad is ignored. The flag lands on the stored squad, so the next
    // selectedSquads() reports it to the panels.
    void setSquadHold(uint32_t id, bool on) override
    {
        if (HudSquadInfo* s = find(id)) s->holding = on;
    }
    std::string cursorName() const override { return cursor; }
    void setCursor(const std::string& name) override { cursor = name; }
    // While nothing is driven, out stays untouched and the answer is false, so a caller has to
    // look at the result before it reads out.
    bool directControl(HudDirectInfo& out) const override
    {
        if (driving) out = driven;
        return driving;
    }
    // The texts put into calls are compared word for word by the tests. A changed wording here has
    // to be changed in their expected lists too.
    void gameMenu(bool toggle) override { calls.push_back(toggle ? "menu toggle" : "menu open"); }
    void togglePause() override { calls.push_back("pause"); }
    void setSpeedIndex(int index) override { calls.push_back("speed " + std::to_string(index)); }
    // g indexes an array of ten without a range check, so it has to lie in 0 to 9. The same holds
    // for the other methods that index by group.
    int groupCount(int g) const override { return groupSize[size_t(g)]; }
    // A group without squads does not count as selected even if its chosen flag is still set.
    // Emptying a group in a test therefore unticks it without a deselectGroup() call.
    bool isGroupSelected(int g) const override { return groupSize[size_t(g)] > 0 && groupChosen[size_t(g)]; }
    void assignGroup(int g, bool clearFirst) override { calls.push_back("assign " + std::to_string(g) + (clearFirst ? " clear" : "")); }
    // Marks the group as chosen and leaves the other groups and the squad selection alone.
    // clearFirst is merely written into the record, as " clear".
    void selectGroup(int g, bool clearFirst) override
    {
        groupChosen[size_t(g)] = true;
        calls.push_back("select " + std::to_string(g) + (clearFirst ? " clear" : ""));
    }
    void deselectGroup(int g) override
    {
        groupChosen[size_t(g)] = false;
        calls.push_back("deselect " + std::to_string(g));
    }
    void focusGroup(int g) override { calls.push_back("focus " + std::to_string(g)); }
    bool arrangeMode() const override { return deploying; }
    // Ends the arranging at once, so arrangeMode() already answers false when the call returns.
    // The deployment strip's test counts on that to see the strip go without another frame.
    void startDeployedBattle() override
    {
        calls.push_back("start battle");
        deploying = false;
    }
    bool shiftHeld() const override { return shift; }
    bool ctrlHeld() const override { return ctrl; }
    // The pointer leads into the squads vector, so a later add() can invalidate it when the vector
    // grows. Look the squad up again after adding.
    HudSquadInfo* find(uint32_t id)
    {
        for (HudSquadInfo& s : squads)
            if (s.id == id) return &s;
        return nullptr;
    }
    /// Adds a squad and returns its id.
    uint32_t add(int unitType, int units, const std::string& name, float health = 1.0f, bool holding = false)
    {
        HudSquadInfo s;
        // Ids count from 1 (the first squad gets 1, the third 3), which leaves 0 free for the "no
        // squad" that the middle panel's getCurrent() reports. They stay unique because squads are
        // added and not removed.
        s.id = uint32_t(squads.size() + 1);
        s.unitType = unitType;
        s.unitCount = units;
        s.templateName = name;
        s.health = health;
        // The same quarter for all squads; the icon's vertical bar is checked against this 0.25.
        s.experience = 0.25f;
        // Gives every squad a place of its own, x = 100 for id 1 and x = 200 for id 2, so a
        // centred camera tells which squad it was sent to.
        s.centre = Vector3(100.0f * float(s.id), 0, 50);
        s.holding = holding;
        squads.push_back(s);
        return s.id;
    }

    bool localPlayer = true;
    std::vector<HudSquadInfo> squads;
    // Ids in the order of selection, which selectedSquads() passes on unchanged.
    std::vector<uint32_t> selection;
    std::vector<Vector3> centred;
    std::vector<uint32_t> stopped;
    std::string cursor = "default";
    bool driving = false;
    HudDirectInfo driven;
    // The braces set all ten sizes to 0, and likewise the chosen flags below to false, so a fresh
    // battle has ten empty groups and none selected.
    std::array<int, 10> groupSize{};
    std::array<bool, 10> groupChosen{};
    bool shift = false, ctrl = false;
    bool deploying = false;
    // One log for menu, speed, group and deployment requests, so a test can check their order
    // across these kinds as well as their presence.
    std::vector<std::string> calls;
};

class BattleHudTest : public hudtest::HudFixture {
protected:
    GuiElement* el(const std::string& name) const { return registry->getElement(name); }
    // Null both for a missing element and for one that is no button.
    ButtonGuiElement* btn(const std::string& name) const { return dynamic_cast<ButtonGuiElement*>(el(name)); }
    // Answers -1 when the element is missing or is no progress bar. That lies outside the
    // fractions from 0 to 1 the tests expect, so the comparison fails instead of a null pointer
    // being followed.
    float bar(const std::string& name) const
    {
        auto* b = dynamic_cast<ProgressBarGuiElement*>(el(name));
        return b ? b->getProgress() : -1.0f;
    }
    // Builds the HUD on first use, then follows the panel pointer without a check, so it must not
    // be called once the panel has been destroyed.
    TLMiddlePanel& middle()
    {
        if (!hud) makeHud();
        return *hud->middle();
    }
    TLRightPanel& right()
    {
        if (!hud) makeHud();
        return *hud->right();
    }
    // Has to run before a test touches battle, which is null until then.
    void makeHud()
    {
        auto face = std::make_unique<StandInBattle>();
        battle = face.get();
        // Ownership moves into the HUD here. The raw pointer stays usable as long as the HUD keeps
        // the battle.
        hud = std::make_unique<BattleHud>(std::move(face));
        hud->createMapPanels();
        // Takes the pointer again from the HUD itself, so that the test changes the very object
        // the panels read. The cast holds because the face handed over above is a StandInBattle.
        battle = static_cast<StandInBattle*>(&hud->face());
    }
    void frame() { hud->updateGUI(); }
    // The squads of the visible icons in slot order. Slots without an element or with a hidden one
    // are left out, so an empty result means that no icon shows.
    std::vector<uint32_t> iconSquads()
    {
        std::vector<uint32_t> out;
        for (int i = 0; i < TLMiddlePanel::kSquadIcons; ++i) {
            TLMiddleSquadIcon* icon = middle().getIcon(i);
            if (icon->getElement() && icon->getElement()->isVisible()) out.push_back(icon->getSquad());
        }
        return out;
    }

    StandInBattle* battle = nullptr;
};

}  // namespace

TEST(SquadIcons, PicturesAndToolTipKeysFollowTheUnitTypeAndTemplateName)
{
    struct Case {
        int type;
        bool icon;
        // An empty name stands for a type without a picture, as for the plane and for the unknown
        // type -1.
        const char* picture;
    } const cases[] = {
        {UnitType::soldier, false, "tl_middle_mp_soldier_unit"},
        {UnitType::tank, true, "tl_middle_mp_tank_unit_icon"},
        {UnitType::ArtilleryUnit, true, "tl_middle_mp_gun_unit_icon"},
        {UnitType::plane, true, ""},
        {-1, false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(squadicons::pictureForUnitType(c.type, c.icon), c.picture) << c.type;
    // The key is "IDS_" plus the template name without its country ending. Just the last part
    // goes: "Light_Tank_Germany" keeps its inner underscore and gives "IDS_Light_Tank", while
    // "Scouts" has no ending and stays whole.
    EXPECT_EQ(squadicons::toolTipKey("Riflemen_Russia"), "IDS_Riflemen");
    EXPECT_EQ(squadicons::toolTipKey("Light_Tank_Germany"), "IDS_Light_Tank");
    EXPECT_EQ(squadicons::toolTipKey("Scouts"), "IDS_Scouts");
}

TEST_F(BattleHudTest, TheMiddlePanelShowsOneSquadOrIconsOfSeveral)
{
    makeHud();
    const uint32_t riflemen = battle->add(UnitType::soldier, 5, "Riflemen_Russia");
    const uint32_t tank = battle->add(UnitType::tank, 1, "T26_Russia", 0.8f);
    // With the two squads above this makes 17, one more than the panel has icons for.
    for (int i = 0; i < 15; ++i) battle->add(UnitType::ArtilleryUnit, 2, "Gun_Russia");

    battle->selection = {riflemen};
    frame();
    EXPECT_TRUE(el("tl_middle_panel_one_selected")->isVisible());
    EXPECT_EQ(el("tl_middle_panel_one_selected")->getMaterialName(), "tl_middle_mp_soldier_unit");
    // Five men in one squad use the bar for several units; the single bar belongs to a squad of
    // one.
    EXPECT_FALSE(el("tl_one_selected_health_bar")->isVisible());
    EXPECT_TRUE(el("tl_several_selected_health_bar")->isVisible());
    EXPECT_EQ(middle().getCurrent(), riflemen);
    EXPECT_TRUE(iconSquads().empty());

    // A squad of one unit: the single health bar follows its damage every frame.
    battle->selection = {tank};
    frame();
    EXPECT_EQ(el("tl_middle_panel_one_selected")->getMaterialName(), "tl_middle_mp_tank_unit");
    EXPECT_TRUE(el("tl_one_selected_health_bar")->isVisible());
    EXPECT_FALSE(el("tl_several_selected_health_bar")->isVisible());
    EXPECT_FLOAT_EQ(bar("tl_one_selected_health_bar"), 0.8f);
    // Changes the health while the selection stays the same, so the check below fails if the panel
    // refreshes its bar solely on a new selection.
    battle->find(tank)->health = 0.3f;
    frame();
    EXPECT_FLOAT_EQ(bar("tl_one_selected_health_bar"), 0.3f);

    // Seventeen squads: sixteen icons in selection order, the last squad has none.
    battle->selection.clear();
    // Selects in falling order, so that the order of selection can be told from the order of
    // creation. The loop ends at 1; with an unsigned id a condition of id >= 0 would hold forever.
    for (uint32_t id = 17; id >= 1; --id) battle->selection.push_back(id);
    frame();
    EXPECT_FALSE(el("tl_middle_panel_one_selected")->isVisible());
    // With several squads shown there is no single current one, and the panel reports 0.
    EXPECT_EQ(middle().getCurrent(), 0u);
    std::vector<uint32_t> expected;
    // Ids 17 down to 2 are sixteen entries. Id 1 was selected last and is the one left without an
    // icon.
    for (uint32_t id = 17; id >= 2; --id) expected.push_back(id);
    EXPECT_EQ(iconSquads(), expected);
    // Two rows of eight under the template's corner.
    EXPECT_EQ(middle().getIcon(9)->getElement()->getLeft(), 8 + 58);
    // Index 9 is 8 + 1, the second column of the second row. Its top is one step of 65 below 14,
    // at 79, and its left one step of 58 past 8, at 66.
    EXPECT_EQ(middle().getIcon(9)->getElement()->getTop(), 14 + 65);

    battle->selection.clear();
    frame();
    EXPECT_TRUE(iconSquads().empty());
}

TEST_F(BattleHudTest, ASquadIconShowsPictureNameExperienceAndHealthAndSelectsOnClick)
{
    makeHud();
    // Three units at half health and, below, one plane at 0.9: the differing values show that an
    // icon reads its own squad.
    const uint32_t a = battle->add(UnitType::tank, 3, "Heavy_Tank_Germany", 0.5f);
    const uint32_t b = battle->add(UnitType::plane, 1, "Scouts", 0.9f);
    battle->selection = {a, b};
    frame();
    GuiElement* first = middle().getIcon(0)->getElement();
    GuiElement* second = middle().getIcon(1)->getElement();
    EXPECT_EQ(first->getMaterialName(), "tl_middle_mp_tank_unit_icon");
    EXPECT_EQ(first->getToolTip(), L"IDS_Heavy_Tank");  // no string table: the key shows
    // An icon's bars are reached by the icon's name, a slash and the name of the template's child.
    EXPECT_FLOAT_EQ(bar("tl_middle_squad_icon_0/tl_middle_squad_icon_tmpl_horz_progr"), 0.5f);
    EXPECT_FLOAT_EQ(bar("tl_middle_squad_icon_0/tl_middle_squad_icon_tmpl_vert_progr"), 0.25f);
    EXPECT_EQ(second->getMaterialName(), "green_mat");  // a type without a picture: the plain plate
    EXPECT_EQ(second->getToolTip(), L"IDS_Scouts");

    // The right button selects without moving the camera; the left one also centres on the squad.
    MouseEvent rightClick(GE_MOUSE_CLICKED, 1);
    second->processEvent(rightClick);
    EXPECT_EQ(battle->selection, std::vector<uint32_t>{b});
    EXPECT_TRUE(battle->centred.empty());
    // The right click left just b selected. Both are selected again and a frame is run, so that
    // the icons stand for a and b before the first one is clicked.
    battle->selection = {a, b};
    frame();
    MouseEvent leftClick(GE_MOUSE_CLICKED, 0);
    first->processEvent(leftClick);
    EXPECT_EQ(battle->selection, std::vector<uint32_t>{a});
    // Stops the test if the camera was not moved, since the next line reads the first entry.
    ASSERT_EQ(battle->centred.size(), 1u);
    EXPECT_EQ(battle->centred[0], battle->find(a)->centre);
}

TEST_F(BattleHudTest, TheMiddlePanelShowsTheDrivenUnitAndCanBeFrozen)
{
    makeHud();
    const uint32_t a = battle->add(UnitType::soldier, 4, "Riflemen_Russia");
    battle->selection = {a};
    battle->driving = true;
    // 150 of 200 gives the 0.75 expected on the health bar.
    battle->driven.health = 150;
    battle->driven.maxHealth = 200;
    // Fuel below zero must show as an empty bar; the check expects 0 and not -0.5.
    battle->driven.fuel = -0.5f;
    battle->driven.primaryAmmo = 12;
    // A count of 0 shows no number and turns on the "inf" element instead. The primary weapon with
    // 12 shows its number and keeps that element off.
    battle->driven.secondaryAmmo = 0;
    frame();
    EXPECT_FLOAT_EQ(bar("tl_dc_health_bar"), 0.75f);
    EXPECT_FLOAT_EQ(bar("tl_dc_fuel_bar"), 0.0f);
    EXPECT_EQ(el("tl_dc_stat_ammo_prim")->getCaption(), L"12");
    EXPECT_EQ(el("tl_dc_stat_ammo_sec")->getCaption(), L"");
    EXPECT_FALSE(el("tl_dc_stat_ammo_prim_inf")->hasFlag(GEF_VISIBLE));
    EXPECT_TRUE(el("tl_dc_stat_ammo_sec_inf")->hasFlag(GEF_VISIBLE));
    // Driving takes precedence: the selection views are untouched.
    EXPECT_EQ(middle().getCurrent(), 0u);

    battle->driving = false;
    tlvars::registerTacticVariables();
    CVar* up = CVar_Find("d_upMiddlePanel");
    // The variable is used through this pointer right away, so a failed lookup ends the test here.
    ASSERT_NE(up, nullptr);
    up->setFromText("false");
    frame();
    EXPECT_EQ(middle().getCurrent(), 0u);  // frozen: the selection is not shown
    // Turns the updates on again, both to see the waiting selection appear and so that the
    // variable is not left at false.
    up->setFromText("true");
    frame();
    EXPECT_EQ(middle().getCurrent(), a);
}

TEST_F(BattleHudTest, TheOrderButtonsFollowTheSelectionAndGiveTheirOrders)
{
    makeHud();
    const uint32_t a = battle->add(UnitType::soldier, 4, "Riflemen_Russia");
    // The one squad that starts out holding. One is enough for the hold button to show as pressed.
    const uint32_t b = battle->add(UnitType::soldier, 4, "Riflemen_Russia", 1.0f, true);
    const uint32_t c = battle->add(UnitType::tank, 1, "T26_Russia");
    const char* buttons[] = {"tl_right_panel_btn_attack", "tl_right_panel_btn_go", "tl_right_panel_btn_hold",
                             "tl_right_panel_btn_stop"};
    frame();
    for (const char* name : buttons) EXPECT_FALSE(el(name)->isVisible()) << name;

    battle->selection = {a, b, c};
    frame();
    for (const char* name : buttons) EXPECT_TRUE(el(name)->isVisible()) << name;
    EXPECT_TRUE(btn("tl_right_panel_btn_hold")->isPressed());  // one squad of three holds

    // Pressed hold: a click clears hold on all three and stops nobody.
    click(btn("tl_right_panel_btn_hold"));
    for (uint32_t id : {a, b, c}) EXPECT_FALSE(battle->find(id)->holding) << id;
    EXPECT_TRUE(battle->stopped.empty());
    // Checked without a frame in between: the click itself has to release the button, because the
    // next click reads its state to decide between holding and letting go.
    EXPECT_FALSE(btn("tl_right_panel_btn_hold")->isPressed());
    // Released hold: every squad is stopped and then holds.
    click(btn("tl_right_panel_btn_hold"));
    for (uint32_t id : {a, b, c}) EXPECT_TRUE(battle->find(id)->holding) << id;
    // The squads are stopped in the order of selection.
    EXPECT_EQ(battle->stopped, (std::vector<uint32_t>{a, b, c}));
    frame();
    EXPECT_TRUE(btn("tl_right_panel_btn_hold")->isPressed());

    // Drops the stops that the hold order caused, so that the next check counts those of the stop
    // button alone.
    battle->stopped.clear();
    click(btn("tl_right_panel_btn_stop"));
    EXPECT_EQ(battle->stopped, (std::vector<uint32_t>{a, b, c}));
    struct CursorCase {
        const char* button;
        const char* cursor;
    } const cursors[] = {{"tl_right_panel_btn_attack", "attack"}, {"tl_right_panel_btn_go", "move"}};
    for (const CursorCase& k : cursors) {
        click(btn(k.button));
        EXPECT_EQ(battle->cursor, k.cursor) << k.button;
    }

    // Without a local player the buttons do nothing.
    battle->localPlayer = false;
    // The stops and the "move" cursor left by the clicks above are reset, or the checks below
    // could not tell old effects from new ones.
    battle->stopped.clear();
    battle->cursor = "default";
    click(btn("tl_right_panel_btn_stop"));
    click(btn("tl_right_panel_btn_attack"));
    EXPECT_TRUE(battle->stopped.empty());
    EXPECT_EQ(battle->cursor, "default");
}

TEST_F(BattleHudTest, TheRightPanelStatesAndSlideKeepTheirRules)
{
    makeHud();
    // A new panel is in the state registered under the empty name.
    EXPECT_EQ(right().getState(), right().findState(""));
    right().setStateByName("common");
    EXPECT_EQ(right().getState(), right().findState("common"));
    right().setStateByName("no_such_state");
    // An unknown name does not keep the former state: the panel is left with none, and code that
    // uses the state has to allow for null.
    EXPECT_EQ(right().getState(), nullptr);
    right().updateButtons();  // no state: nothing happens

    // A collapse at once places the timer panel above the collapsed strip in the same step.
    GuiElement* timer = el("tl_timer_panel");
    right().hidePanel(true);
    // Passing the collapse through a single step is what moves the strip and the timer; there is
    // no frame() in this test.
    right().step(true);
    GuiElement* strip = el("tl_right_panel_minimized");
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FLOAT_EQ(timer->getTop(), strip->getTop() - timer->getHeight());
    // The right edges line up: the timer's left is the strip's right edge minus the timer's own
    // width.
    EXPECT_FLOAT_EQ(timer->getLeft(), strip->getLeft() + strip->getWidth() - timer->getWidth());
}

TEST_F(BattleHudTest, TheCommonStateSwitchesCursorsAndHoldsTheSelection)
{
    makeHud();
    const uint32_t a = battle->add(UnitType::soldier, 4, "Riflemen_Russia");
    battle->selection = {a};
    TLRPCommonState common(*battle, "activate_common");
    EXPECT_TRUE(common.handleOrder("patrol"));
    EXPECT_EQ(battle->cursor, "patrol");
    // The same order again takes the cursor back to "default", so an order that picks a cursor
    // works as a switch.
    EXPECT_TRUE(common.handleOrder("patrol"));
    EXPECT_EQ(battle->cursor, "default");
    EXPECT_TRUE(common.handleOrder("stop"));
    EXPECT_EQ(common.lastVoice(), "stop");
    EXPECT_EQ(battle->stopped, std::vector<uint32_t>{a});
    EXPECT_TRUE(common.handleOrder("defence"));  // no "defence" button: counts as released, so hold goes on
    EXPECT_TRUE(battle->find(a)->holding);
    EXPECT_EQ(common.lastVoice(), "defence");
    // False tells the caller that this state does not know the order.
    EXPECT_FALSE(common.handleOrder("grenades"));
    battle->localPlayer = false;
    // Without a local player the very same order counts as dealt with, so the player check comes
    // before the lookup of the order.
    EXPECT_TRUE(common.handleOrder("grenades"));
}

TEST_F(BattleHudTest, TheHudStartsWithTheMiddlePanelCollapsedAndMakesNothingInTheEditor)
{
    auto face = std::make_unique<StandInBattle>();
    // This HUD is a local one, so the fixture's battle pointer stays null throughout the test and
    // must not be used.
    BattleHud editorHud(std::move(face));
    // True stands for the editor: neither panel is made, and the height of the missing middle
    // panel is given as -1.
    editorHud.createHud(true);
    EXPECT_EQ(editorHud.middle(), nullptr);
    EXPECT_EQ(editorHud.right(), nullptr);
    EXPECT_EQ(editorHud.middlePanelHeight(), -1.0f);
    editorHud.createMapPanels();  // the map's panels come first, expanded
    EXPECT_TRUE(el("tl_middle_panel")->isVisible());
    // The panels already stand expanded here, so this shows that createHud() collapses an existing
    // middle panel too.
    editorHud.createHud(false);
    ASSERT_NE(editorHud.middle(), nullptr);
    EXPECT_TRUE(el("tl_middle_panel_minimized")->isVisible());
    EXPECT_FALSE(el("tl_middle_panel")->isVisible());
    EXPECT_EQ(editorHud.middlePanelHeight(), el("tl_middle_panel_minimized")->getHeight());  // the collapsed tab's
    // Rules out that the equality above holds merely because both heights are zero.
    EXPECT_GT(editorHud.middlePanelHeight(), 0.0f);
    editorHud.destroyHud();
    // Destroying the HUD also has to clear the static instance pointers, or they would point at
    // panels that are gone.
    EXPECT_EQ(TLMiddlePanel::getInstance(), nullptr);
    EXPECT_EQ(TLRightPanel::getInstance(), nullptr);
}

TEST_F(BattleHudTest, PanelsWithoutTheirOverlaySkipEveryMissingElement)
{
    registry->destroyAll(false);
    registry->destroyAll(true);
    flush();
    // The HUD comes after the elements have been destroyed, so its panels find none of them when
    // they are built. The test passes if the steps below run through without following a null
    // element.
    makeHud();
    const uint32_t a = battle->add(UnitType::soldier, 4, "Riflemen_Russia");
    const uint32_t b = battle->add(UnitType::tank, 1, "T26_Russia");
    // No squad, one squad and several squads lead the middle panel through its three views.
    for (const std::vector<uint32_t>& selection : {std::vector<uint32_t>{}, {a}, {a, b}}) {
        battle->selection = selection;
        frame();
        hud->updateRightPanelButtons();
    }
    // Driving a unit is a view of its own and needs a run without elements as well.
    battle->driving = true;
    frame();
    hud->hideInterface();
    hud->showInterface();
    hud->toggleRightPanel();
    frame();
    // The icon object exists even without its element, which is why iconSquads() checks the
    // element before asking whether it is visible.
    EXPECT_EQ(middle().getIcon(0)->getElement(), nullptr);
}

TEST_F(BattleHudTest, EveryBattleOpensWithAnEmptyBalanceBar)
{
    makeHud();
    hud->createTopPanel();
    // Starts from a value other than zero, so that a bar which was not reset would be noticed.
    hud->setBalance(0.75f);
    ASSERT_FLOAT_EQ(bar("tl_up_balance_progr"), 0.75f);
    // The next battle's activation, with the panel torn down in between (a new one) or still standing (a load).
    for (const bool torn : {true, false}) {
        if (torn) hud->destroyHud();
        hud->createTopPanel();
        EXPECT_FLOAT_EQ(bar("tl_up_balance_progr"), 0.0f) << (torn ? "after the HUD was destroyed" : "on the standing panel");
        // Fills the bar again for the next round. In the second round the panel still stands with
        // 0.6 on it, and createTopPanel() has to bring that back to 0.
        hud->setBalance(0.6f);
    }
}

TEST_F(BattleHudTest, TheTopPanelKeepsSpeedsGroupsAndBalance)
{
    makeHud();
    hud->createTopPanel();
    ASSERT_TRUE(hud->hasTopPanel());
    TLUpPanel& top = *hud->top();
    for (const char* name : {"tl_up_menu", "tl_up_stop", "tl_up_play", "tl_up_ffwd"}) click(btn(name));
    // The stop button asks for a pause, while play and fast forward ask for speed 1 and speed 2.
    EXPECT_EQ(battle->calls, (std::vector<std::string>{"menu open", "pause", "speed 1", "speed 2"}));

    // The level presses a speed button without firing it.
    battle->calls.clear();
    hud->selectSpeedButton("tl_up_stop");
    EXPECT_TRUE(btn("tl_up_stop")->isPressed());
    // Fast forward was the last button clicked, so this shows that pressing one speed button
    // releases the other.
    EXPECT_FALSE(btn("tl_up_ffwd")->isPressed());
    EXPECT_TRUE(battle->calls.empty());

    hud->setBalance(0.25f);
    EXPECT_FLOAT_EQ(bar("tl_up_balance_progr"), 0.25f);
    // The bar says what it measures when the mouse rests on it.
    EXPECT_FALSE(el("tl_up_balance_progr")->getToolTip().empty());

    // An empty group: no caption, unticked, the disabled looks; its first squads switch it to the live looks.
    frame();
    CCheckBoxGuiElement* four = top.groupBox(4);
    ASSERT_NE(four, nullptr);
    // The boxes stand 60 apart from 399 on, which puts group 4 at 639.
    EXPECT_EQ(four->getLeft(), 399 + 60 * 4);
    EXPECT_EQ(top.groupCaption(4)->getCaption(), L"");
    EXPECT_EQ(four->getOffMaterial(), "tl_up_group_check4_disabled");
    battle->groupSize[4] = 2;
    frame();
    EXPECT_EQ(top.groupCaption(4)->getCaption(), L"2");
    EXPECT_EQ(four->getOffMaterial(), "tl_up_group_check4_up");
    EXPECT_EQ(four->getOnMaterial(), "tl_up_group_check4_dnhl");
    // Having squads gives the box its live looks but no tick; the tick follows whether the group
    // is selected, and it is not yet.
    EXPECT_FALSE(four->getState());

    // The rows build on one another: the third selects the group, the fourth finds it selected and
    // drops it, the fifth selects it again and the sixth needs it selected. Changing their order
    // changes the expected calls.
    struct Click {
        bool ctrl, shift;
        int clicks;
        const char* calls;
    } const clicks[] = {
        {true, false, 1, "assign 4 clear"},
        {true, true, 1, "assign 4"},
        {false, false, 1, "select 4 clear"},            // not selected yet
        {false, true, 1, "deselect 4"},                 // selected, with Shift
        {false, true, 1, "select 4"},                   // not selected, Shift adds
        {false, false, 2, "select 4 clear|focus 4"},    // a double click on a selected group
    };
    for (const Click& c : clicks) {
        battle->calls.clear();
        battle->ctrl = c.ctrl;
        battle->shift = c.shift;
        ActionEvent event;
        event.command = "tl_group_4";
        // The parameter carries the number of clicks; 2 makes the selected group be selected again
        // and then focused.
        event.parameter = c.clicks;
        top.actionPerformed(&event);
        std::string joined;
        // Joins the calls with a bar, so that one text per row checks both their number and their
        // order.
        for (const std::string& call : battle->calls) joined += (joined.empty() ? "" : "|") + call;
        EXPECT_EQ(joined, c.calls) << c.calls;
        // The tick has to agree with the battle straight after the action, without a frame in
        // between.
        EXPECT_EQ(four->getState(), battle->isGroupSelected(4)) << c.calls;
    }

    // Each box answers its group's digit key, with or without Ctrl and Shift: keys 1 to 9 and 0 (the key codes 2 to
    // 11) are the groups 0 to 9, as the battle's keys have them.
    for (int g = 0; g < 10; ++g) {
        CCheckBoxGuiElement* box = top.groupBox(g);
        ASSERT_NE(box, nullptr);
        // Group 4, for example, has the key code 6, which is the key 5.
        const int code = g + 2;
        EXPECT_TRUE(box->matches(code, false, false, false)) << g;
        EXPECT_TRUE(box->matches(code, false, true, true)) << g;
        // Tries a neighbouring digit that must not match. Code 11 is the last of the row, so there
        // the first one, 2, is tried instead.
        EXPECT_FALSE(box->matches(code == 11 ? 2 : code + 1, false, false, false)) << g;
    }
    // The key typed is the box's click: the digit's rules with the player's modifiers.
    battle->calls.clear();
    // Ctrl is set on the battle as well as in the event's modifiers below, so both sources agree
    // that it is held.
    battle->ctrl = true;
    battle->shift = false;
    KeyEvent typed(GE_KEY_TYPED, 6);  // the key 5
    typed.modifiers = GM_CTRL;
    four->keyTyped(typed);
    EXPECT_TRUE(typed.consumed);
    EXPECT_EQ(battle->calls, (std::vector<std::string>{"assign 4 clear"}));
    battle->ctrl = false;

    // The chosen flag is still set from the double click, yet a group of size 0 counts as not
    // selected, and the box goes back to its disabled looks.
    battle->groupSize[4] = 0;
    frame();
    EXPECT_EQ(four->getOnMaterial(), "tl_up_group_check4_disabled");
    hud->destroyHud();
    EXPECT_EQ(registry->getElement("tl_group_4"), nullptr);
}

TEST_F(BattleHudTest, TheDeploymentStripTellsWhatToDoAndItsButtonStartsTheBattle)
{
    makeHud();
    auto deploymentShown = [&] {
        // Looks the overlay up on each call and takes a missing one as not shown, so the check
        // also works after the HUD has been destroyed.
        gui_elements::Overlay* o = overlays->getOverlay("TL_DeploymentOvl");
        return o && o->isVisible();
    };
    // Set before the HUD is created, so that the strip has to appear from createHud() alone,
    // without a frame.
    battle->deploying = true;
    hud->createHud(false);
    ASSERT_NE(hud->deploymentPanel(), nullptr);
    EXPECT_TRUE(deploymentShown()) << "a battle that opens with its deployment shows the strip at once";
    EXPECT_FALSE(el("tl_deploy_hint")->getCaption().empty());
    {
        // The game's texts are held just for this block; the checks after it do not need them.
        const testsupport::GameTexts texts;
        ASSERT_TRUE(texts.loaded);
        for (const char* key : {"IDS_DEPLOY_HINT", "IDS_DEPLOY_START", "IDS_TL_BALANCE_TIP"}) {
            EXPECT_FALSE(GetString(key).empty()) << key;
            // A key without a text would come back as itself, so a result that differs from the
            // key proves there is an entry.
            EXPECT_NE(GetString(key), plat::utf8ToWide(key)) << key << " has its text";
        }
    }
    ASSERT_TRUE(el("tl_deploy_start")->isVisible());
    click(el("tl_deploy_start"));
    EXPECT_EQ(battle->calls, std::vector<std::string>{"start battle"});
    EXPECT_FALSE(deploymentShown()) << "the battle runs: the strip goes";
    // A frame more makes sure that the update does not bring the strip back.
    frame();
    EXPECT_FALSE(deploymentShown());

    // A battle that starts at once never shows it; a deployment begun later (a load) brings it.
    hud->destroyHud();
    EXPECT_FALSE(deploymentShown());
    battle->calls.clear();
    // The start button has ended the deployment, so this battle opens without one.
    hud->createHud(false);
    EXPECT_FALSE(deploymentShown());
    battle->deploying = true;
    frame();
    EXPECT_TRUE(deploymentShown());
    hud->destroyHud();
    EXPECT_FALSE(deploymentShown());
    // Neither the frame nor tearing down the HUD with its strip still showing may start the
    // battle; that is left to the button.
    EXPECT_TRUE(battle->calls.empty());
}

TEST_F(BattleHudTest, TheFourOrderButtonsTellTheirOrderInATextOfTheGame)
{
    makeHud();
    const struct {
        const char* button;
        const char* key;
    } buttons[] = {{"tl_right_panel_btn_attack", "IDS_TL_ORDER_ATTACK"},
                   {"tl_right_panel_btn_go", "IDS_TL_ORDER_GO"},
                   {"tl_right_panel_btn_hold", "IDS_TL_ORDER_HOLD"},
                   {"tl_right_panel_btn_stop", "IDS_TL_ORDER_STOP"}};
    // A table of the test's own, searched directly. Loading it does not change the tool tips,
    // which still show their keys below.
    CStringTable strings;
    ASSERT_TRUE(strings.load((std::string(TARNVALE_SOURCE_DIR) + "/data/Texts/strings.st").c_str()));
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        ASSERT_TRUE(btn(b.button));
        // Widens the key character by character, which is enough because the keys are plain ASCII.
        EXPECT_EQ(btn(b.button)->getToolTip(), std::wstring(b.key, b.key + std::strlen(b.key)));  // no string table here: the key shows
        std::wstring text;
        EXPECT_GT(strings.findText(b.key, text), 0) << "the game has a text for it";
    }
}

// The panel of the squads in a house sits on the middle panel overlapping it by 8 pixels, and follows it down when
// the middle panel collapses and up again when it opens.
TEST_F(BattleHudTest, TheHouseUnitsPanelSitsOnTheMiddlePanelAndFollowsIt)
{
    makeHud();
    CVar* shown = CVar_Find("d_showBottomHousePanel");
    ASSERT_NE(shown, nullptr);
    // Puts the variable's old text back when the test ends, also when a failed ASSERT leaves it
    // early, so that later tests find the setting unchanged.
    struct Restore {
        CVar* v;
        std::string old;
        ~Restore() { v->setFromText(old); }
    } restore{shown, shown->getValueText()};
    shown->setFromText("true");
    ASSERT_NE(hud->houseUnitsPanel(), nullptr);
    HudSquadInfo inside;
    inside.id = 3;
    inside.player = 0;
    inside.health = 1.0f;
    // The overlay is shown by hand before the panel gets its house, since the later checks need
    // the panel's element to be visible.
    overlays->getOverlay("TL_HouseUnitsOvl")->show();
    hud->houseUnitsPanel()->showHouse(1, {inside});
    GuiElement* house = el("tl_houseunits_panel");
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(house->isVisible());
    // Checks the overlap by the lower edge: with an element below at 600 and a house panel 100
    // high, the panel's top has to be 508. A failed ASSERT in here leaves just the lambda, not the
    // test.
    auto expectOn = [&](const char* name) {
        const GuiElement* under = el(name);
        ASSERT_NE(under, nullptr);
        EXPECT_FLOAT_EQ(house->getTop() + house->getHeight() - under->getTop(), 8.0f) << name;
    };
    frame();
    expectOn("tl_middle_panel");
    middle().hidePanel(true);
    // The house panel takes its new place during the update, so a frame is needed after the
    // collapse and again after the opening.
    frame();
    ASSERT_TRUE(el("tl_middle_panel_minimized")->isVisible());
    expectOn("tl_middle_panel_minimized");
    middle().showPanel(true);
    frame();
    expectOn("tl_middle_panel");
}
