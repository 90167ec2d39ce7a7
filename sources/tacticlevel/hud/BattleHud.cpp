/** @file BattleHud.cpp The battle HUD part and its face over the running tactical level. */
#include "tacticlevel/hud/BattleHud.h"

#include "gui/GuiElement.h"
#include "tacticlevel/camera/TLCamera.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/factory/EnumTables.h"
#include "tacticlevel/hud/MiniMapProjection.h"
#include "tacticlevel/hud/TacticLevelMiniMap.h"
#include "tacticlevel/hud/UnitIconBar.h"
#include "tacticlevel/hud/TLCallSupportPanel.h"
#include "tacticlevel/hud/TLDeploymentPanel.h"
#include "tacticlevel/hud/TLPersAbilPanel.h"
#include "tacticlevel/support/PlayerSupport.h"
#include "core/config/CVar.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitRows.h"
#include "tacticlevel/hud/TLLeftPanel.h"
#include "tacticlevel/hud/TLMiddlePanel.h"
#include "tacticlevel/hud/TLRightPanel.h"
#include "tacticlevel/hud/TLUpPanel.h"
#include "app/CBrenmoor.h"
#include "app/dev/Console.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/map/CTacticMap.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "tacticlevel/orders/OrderHooks.h"
#include "tacticlevel/players/OrderFlags.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/vehicles/TLTruckUnits.h"
#include "units/air/TLBalloneUnit.h"
#include "units/artillery/TLArtillerySquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"
#include "tacticlevel/orders/OrderSend.h"

#include <iterator>

// ---- the HUD part ----

namespace {

// Function-local static, so the holder is built on first use, whichever installer runs first. It
// is returned by reference because SetHudPersonAbilities assigns through it. Until then the
// function is empty, and calling an empty std::function throws, which is why createHud tests it
// first.
std::function<PersonAbilitiesFace*()>& installedAbilities()
{
    static std::function<PersonAbilitiesFace*()> finder;
    return finder;
}

}  // namespace

// The finder is read only in createHud, and only while no abilities panel stands. Setting another
// one later leaves a standing panel as it is until destroyHud and a new createHud.
void SetHudPersonAbilities(std::function<PersonAbilitiesFace*()> finder) { installedAbilities() = std::move(finder); }

// `battle` is never null: without a given face a plain HudBattleFace takes its place. The panels
// are built from `*battle`, and the methods here use it unchecked because of this.
BattleHud::BattleHud(std::unique_ptr<HudBattleFace> face) : battle(face ? std::move(face) : std::make_unique<HudBattleFace>()) {}

// The panels go here, in the destructor's body, while `battle` still exists. They were built from
// a reference to it, so they must not depend on the order in which the members are destroyed.
BattleHud::~BattleHud() { destroyHud(); }

// Makes only what is missing, so it may be called again, before or after createHud, without losing
// a standing panel's state. Unlike createHud it leaves a new middle panel uncollapsed and makes no
// battle-only panels.
void BattleHud::createMapPanels()
{
    if (!leftPanel) leftPanel = std::make_unique<TLLeftPanel>(*battle);
    if (!rightPanel) rightPanel = std::make_unique<TLRightPanel>(*battle);
    if (!middlePanel) middlePanel = std::make_unique<TLMiddlePanel>(*battle);
    if (!houseUnits) houseUnits = std::make_unique<CTLHouseUnits>(*battle);
}

// The panel is made once, but the fit to the screen and the emptied balance bar are done on every
// call, also for a panel kept from before.
void BattleHud::createTopPanel()
{
    if (!upPanel) upPanel = std::make_unique<TLUpPanel>(*battle);
    upPanel->fitToScreen();
    // The bar lives in the overlay, which outlasts a battle: a new or loaded one must not open on the last one's
    // share. It stays empty until the first win check measures this battle.
    upPanel->setBalance(0.0f);
}

void BattleHud::selectSpeedButton(const std::string& name)
{
    if (upPanel) upPanel->selectSpeedButton(name);
}

void BattleHud::setBalance(float share)
{
    if (upPanel) upPanel->setBalance(share);
}

// Builds the full battle set, keeping the panels createMapPanels has already made. The top panel
// is not among them: it comes only from createTopPanel. In the editor nothing is made, and panels
// that already stand are left alone.
void BattleHud::createHud(bool editor)
{
    if (editor) return;
    if (!leftPanel) leftPanel = std::make_unique<TLLeftPanel>(*battle);
    if (!rightPanel) rightPanel = std::make_unique<TLRightPanel>(*battle);
    // The map's panels may already stand; the battle starts with the middle panel collapsed either way.
    if (!middlePanel) middlePanel = std::make_unique<TLMiddlePanel>(*battle);
    // A middle panel that is collapsed already is not hidden a second time; a fresh one, or one
    // left open on the map, is collapsed here.
    if (!middlePanel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED)) middlePanel->hidePanel(true);
    if (!houseUnits) houseUnits = std::make_unique<CTLHouseUnits>(*battle);
    if (!callSupport) callSupport = std::make_unique<TLCallSupportPanel>(*battle);
    // Only a battle a campaign hosts has a general whose skills the player may use.
    if (!abilities && installedAbilities()) {
        // The finder is called once, at this moment, and its result goes straight to the panel. A
        // face that changes later is not picked up while this panel lives.
        abilities = std::make_unique<TLPersAbilPanel>(battle->skillTable(), installedAbilities()());
        // Starts from the AI's present state, so updateGUI acts only on later changes. With the AI
        // already stopped the panel is not shown here, and the first update after the AI resumes
        // shows it.
        abilitiesHeld = battle->aiStopped();
        if (!abilitiesHeld) abilities->showPanel();
    }
    // A battle a campaign hosts opens with its deployment: the strip says what to do and starts the fight.
    if (!deployment) deployment = std::make_unique<TLDeploymentPanel>(*battle);
    // Done on every call, also when the left panel was kept from before and no new one was made.
    leftPanel->miniMapPanel().updatePlacement();
}

// Hands over a raw pointer that the HUD does not keep: destroyHud will not delete the bar, so that
// falls to the caller. Each call makes a new bar.
HouseUnitsBar* BattleHud::createHouseUnitsBar(CHouseUnitsInsideHelper* house) { return new CTLHouseUnitsBar(house, *battle); }

void BattleHud::onResetDevice()
{
    if (upPanel) upPanel->fitToScreen();
    if (leftPanel) leftPanel->miniMapPanel().updatePlacement();
}

void BattleHud::hideHouseUnitsPanel()
{
    if (houseUnits) houseUnits->hide();
}

// Empties each pointer, so a second call does nothing and the destructor may follow an explicit
// call. The create methods test for null, so the HUD can be built again afterwards. `battle`
// stays.
void BattleHud::destroyHud()
{
    deployment.reset();
    abilities.reset();
    callSupport.reset();
    houseUnits.reset();
    middlePanel.reset();
    rightPanel.reset();
    leftPanel.reset();
    upPanel.reset();
}

// Each panel is tested on its own, since the map, the top panel and the battle create different
// sets. Panels not made yet are passed over.
void BattleHud::updateGUI()
{
    if (upPanel) upPanel->refreshGroups();
    if (leftPanel) leftPanel->update();
    if (middlePanel) middlePanel->update();
    if (rightPanel) rightPanel->update();
    if (deployment) deployment->refresh();
    if (abilities) {
        // The skills wait while the battle's AI stands still, and come back with it.
        if (battle->aiStopped() != abilitiesHeld) {
            // Works on the change, not on the state. When the AI stops, aiStopped() is true and
            // the flag false: the flag turns true and the panel is hidden once. At the next update
            // both are true and neither branch runs, so hidePanel and showPanel are not repeated
            // every update.
            abilitiesHeld = !abilitiesHeld;
            if (abilitiesHeld) abilities->hidePanel();
            else abilities->showPanel();
        }
        // Refreshed while held too; only showing and hiding depend on the AI.
        abilities->refresh();
    }
}

// Covers the left, middle and right panels only. The top panel, support, abilities and deployment
// keep their state, both here and in hideInterface, its counterpart.
void BattleHud::showInterface()
{
    if (leftPanel) leftPanel->showCurrent();
    if (middlePanel) middlePanel->showCurrent();
    if (rightPanel) rightPanel->showCurrent();
}

void BattleHud::hideInterface()
{
    if (leftPanel) leftPanel->hideCurrent();
    if (middlePanel) middlePanel->hideCurrent();
    if (rightPanel) rightPanel->hideCurrent();
}

// Measures whichever element stands for the panel now: the collapsed one while the collapsed flag
// is set, otherwise the main one. The result is -1 when there is no panel or no such element, so a
// caller must test for a negative value before using it in a layout.
float BattleHud::middlePanelHeight() const
{
    if (!middlePanel) return -1.0f;
    gui_elements::GuiElement* e = middlePanel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED)
                                      ? middlePanel->getCollapsedElement()
                                      : middlePanel->getMainElement();
    return e ? e->getHeight() : -1.0f;
}

void BattleHud::toggleRightPanel()
{
    if (!rightPanel) return;
    if (rightPanel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED)) rightPanel->showPanel(false);
    else rightPanel->hidePanel(false);
}

// A missing panel counts as not expanded. Only the collapsed flag is looked at.
bool BattleHud::leftPanelExpanded() const
{
    return leftPanel && !leftPanel->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED);
}

void BattleHud::showLeftPanel(bool shown)
{
    if (!leftPanel) return;
    if (shown) leftPanel->showCurrent();
    else leftPanel->hideCurrent();
}

void BattleHud::updateRightPanelButtons()
{
    if (rightPanel) rightPanel->updateButtons();
}

// ---- the face over the level ----

namespace {

// Holds the menu hook in the same way as installedAbilities holds the finder: empty until set, and
// tested before it is called.
std::function<void(bool)>& installedGameMenu()
{
    static std::function<void(bool)> menu;
    return menu;
}

// Has no fields of its own: the level, the player, the selection and the managers are looked up
// anew when a method needs them. An instance can therefore be made before a level exists and kept
// after it is gone. Without a level, its queries on the level give false, 0, -1 or null, and its
// orders do nothing.
class LevelHudBattle : public HudBattleFace {
public:
    bool hasLocalPlayer() const override { return localPlayer() != nullptr; }
    // Tests that the selection object exists, not that it holds a squad.
    bool hasSelection() const override { return selection() != nullptr; }
    // The list is emptied first, so without a selection the caller gets an empty one instead of
    // the last call's squads. Null entries are skipped, so it can be shorter than the selection
    // itself.
    void selectedSquads(std::vector<HudSquadInfo>& out) const override
    {
        out.clear();
        if (CTLSelect* chosen = selection())
            for (TLBaseSquad* squad : chosen->getSelected())
                if (squad) out.push_back(describe(*squad));
    }
    void selectOnly(uint32_t id) override
    {
        CTLSelect* chosen = selection();
        // The class name is needed: the local variable `squad` hides the static method of that
        // name. The lookup comes before the selection is cleared, so an id whose squad is gone
        // leaves the player's selection untouched.
        TLBaseSquad* squad = LevelHudBattle::squad(id);
        if (!chosen || !squad) return;
        chosen->clearSelection();
        chosen->addSquad(squad);
    }
    void centreCamera(const Vector3& point) override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        if (TLCamera* camera = level ? level->getCamera() : nullptr) camera->centreOn(point);
    }
    void stopSquad(uint32_t id) override
    {
        if (TLBaseSquad* s = squad(id)) s->stopAll();
    }
    void setSquadHold(uint32_t id, bool on) override
    {
        if (TLBaseSquad* s = squad(id)) s->setFlag(UF_HOLD_POSITION, on);
    }
    std::string cursorName() const override { return LevelShell::current().cursorName(); }
    void setCursor(const std::string& name) override { LevelShell::current().setCursor(name); }
    bool directControl(HudDirectInfo& out) const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        TLUnitManager* units = TLUnitManager::getInstance();
        // An id of 0 means that no unit is under direct control. An id the unit manager no longer
        // knows gives null, and both cases end in false with `out` unwritten.
        TLBaseUnit* unit = level && units && level->getDirectControlUnit() ? units->getUnitById(level->getDirectControlUnit()) : nullptr;
        if (!unit) return false;
        out.health = unit->getHealth();
        out.maxHealth = unit->getMaxHealth();
        // Fuel and ammunition are written for tanks only. For another unit those fields keep what
        // the caller put there, so `out` should come in freshly initialised.
        if (auto* tank = dynamic_cast<TLTankUnit*>(unit)) {
            out.fuel = tank->getFuel();
            out.primaryAmmo = tank->getSuperAmmo();
            out.secondaryAmmo = tank->getFlameAmmo();
        }
        return true;
    }

    HudMiniMap* miniMap() const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        CTacticMap* map = level ? level->getTacticMap() : nullptr;
        LevelMiniMapPart* part = map ? map->miniMapPart() : nullptr;
        return part ? part->hudMiniMap() : nullptr;
    }
    bool miniMapGrid(MiniMapProjection& out) const override { return levelMiniMapGrid(out); }
    bool aiStopped() const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level && level->isAIStopped();
    }
    AttrHolder skillTable() const override { return LevelShell::current().gameParams().getObjectAttribute("PersonSkills", false); }
    bool arrangeMode() const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level && level->isArrangeMode();
    }
    // Goes through the level, with kRun or no flags at all; resendMove below goes through the
    // player instead and marks the order with TF_USER_ORDER.
    void sendMoveOrder(const Vector3& point, bool run) override
    {
        if (CTacticLevel* level = CTacticLevel::getInstance()) level->sendOrder(point, run ? unsigned(orderflags::kRun) : 0u);
    }
    void gameMenu(bool toggle) override
    {
        if (installedGameMenu()) installedGameMenu()(toggle);
    }
    bool consoleOpen() const override { return IsConsoleVisible(); }
    void togglePause() override
    {
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->togglePause();
    }
    // The index is turned into a speed by the level, while the application applies it, so both
    // must exist.
    void setSpeedIndex(int index) override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        CBrenmoor* app = CBrenmoor::getInstance();
        if (level && app) app->SetGameSpeed(level->getSpeedAt(index));
    }
    int groupCount(int g) const override
    {
        CTLSelect* chosen = selection();
        return chosen ? chosen->countGroup(g) : 0;
    }
    bool isGroupSelected(int g) const override
    {
        CTLSelect* chosen = selection();
        return chosen && chosen->isGroupSelected(g);
    }
    void assignGroup(int g, bool clearFirst) override
    {
        if (CTLSelect* chosen = selection()) chosen->assignGroup(g, clearFirst);
    }
    void selectGroup(int g, bool clearFirst) override
    {
        if (CTLSelect* chosen = selection()) chosen->selectGroup(g, clearFirst);
    }
    void deselectGroup(int g) override
    {
        if (CTLSelect* chosen = selection()) chosen->deselectGroup(g);
    }
    void focusGroup(int g) override
    {
        if (CTLSelect* chosen = selection()) chosen->focusGroup(g);
    }
    bool shiftHeld() const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level && level->localShiftHeld();
    }
    bool ctrlHeld() const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level && level->localCtrlHeld();
    }
    void showTaskList() override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        if (MissionTaskList* tasks = level ? level->getTaskList() : nullptr) tasks->show(true);
    }
    void stopTaskBlink() override
    {
        if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance()) queues->removeQueue("__TasksBlink");
    }

    void moveArrangeSelection(const Vector3& point) override { OrderHooks::current().moveSelection(point); }
    void startDeployedBattle() override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        if (TLLevelOrders* orders = level ? level->getOrders() : nullptr) orders->startBattleAfterDeployment();
    }

    // ---- the unit panels' orders ----
    void sayOrder(const std::string& name, int kind) override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        TLPlayer* player = localPlayer();
        CTLSelect* chosen = selection();
        // The test for an empty name also protects name.back() further down, which is undefined on
        // an empty string.
        if (!level || !player || name.empty()) return;
        // A negative kind lets the level choose the voice from the panel types in the selection.
        // Without a selection nothing is said.
        if (kind < 0) {
            if (chosen) level->sayOrderForSelection(name, SelectionPanelTypes(*chosen), *player);
            return;
        }
        static const char* const kCategories[] = {"", "soldier", "tank", "artil", "plane", "officer"};
        // Negative kinds have returned above, so this keeps the index inside the table: 1 to 5
        // pick the names from "soldier" to "officer", and 6 or more says nothing.
        if (kind >= int(std::size(kCategories))) return;
        // A name ending in "_" carries its own separator ("grenades_conf_" + "soldier").
        const char* separator = name.back() == '_' ? "" : "_";
        // For a nation "xx", the name "attack" with kind 2 gives "xx_attack_tank", and
        // "grenades_conf_" with kind 1 gives "xx_grenades_conf_soldier", without a doubled
        // underscore.
        level->queueOrderVoice(1, player->getNation() + "_" + name + separator + kCategories[kind], kind);
    }
    void officerBinocular() override
    {
        // The visitor gets every living unit of the selected squads, so UF_SELECTED narrows it to
        // the units marked themselves. The old commands are cleared first, so that the binocular
        // command does not queue behind them.
        forSelectedUnits([](TLBaseSquad& squad, TLBaseUnit& unit) {
            if (squad.getTypeName() != "officer" || !unit.hasFlag(UF_SELECTED)) return;
            unit.clearCommands(false);
            unit.addCommand(new AISoldierCommands::AICOfficerBinocular());
        });
    }
    void moveBalloons() override
    {
        const int me = localPlayerId();
        // The player id is fetched once and captured by value. Squads of other players in the
        // selection are passed over, as are units that are not balloons.
        forSelectedUnits([me](TLBaseSquad& squad, TLBaseUnit& unit) {
            auto* balloon = dynamic_cast<TLBalloneUnit*>(&unit);
            if (balloon && squad.getPlayerId() == me && unit.hasFlag(UF_SELECTED)) balloon->toggleHeight();
        });
    }
    void setSquadAmmo(uint32_t id, int type) override
    {
        // An unknown id gives a null squad, and dynamic_cast of null is null, so one test covers
        // both a missing squad and one that is not artillery.
        if (auto* guns = dynamic_cast<TLArtillerySquad*>(squad(id))) guns->setAmmoDamageType(type);
    }
    void squadAirFire(uint32_t id) override
    {
        TLBaseSquad* s = squad(id);
        // Only the squad's first unit is considered, and it must be a living anti-aircraft truck.
        auto* truck = s ? dynamic_cast<TLAAGunTruck*>(s->getUnit(0)) : nullptr;
        if (!truck || truck->isDead()) return;
        truck->clearCommands(false);
        truck->addCommand(new AAGunCommands::AICJustFire());
    }
    // The two results have different sources: the return value says whether any selected squad's
    // leader is walking, while `out` comes only from the first squad that has a leader. If that
    // one stands at A and the second walks to B, the result is true with `out` at A. Without any
    // leader it is false and `out` is unwritten.
    bool selectionDestination(Vector3& out) const override
    {
        CTLSelect* chosen = selection();
        if (!chosen) return false;
        bool moving = false, first = true;
        for (TLBaseSquad* s : chosen->getSelected()) {
            TLBaseUnit* leader = s ? s->getLeader(true) : nullptr;
            AICommandsQueue* queue = leader ? leader->getMainQueue() : nullptr;
            const bool walking = queue && queue->isExecuting("AICMoveToEx");
            moving = moving || walking;
            // Later squads still count for `moving` above, but must not overwrite the point.
            if (!first || !leader) continue;
            first = false;
            // The leader's own position is the fallback: it stays when the squad is not walking or
            // the move command is not found.
            out = leader->getPosition();
            if (!walking) continue;
            // `queue` cannot be null here, since `walking` is true only with a queue. The route's
            // last point is preferred; the command's target serves while the route is empty.
            auto* move = dynamic_cast<AISoldierCommands::AICMoveToEx*>(queue->findCommandInTree("AICMoveToEx"));
            if (move && !move->getRoute().empty()) out = move->getRoute().back();
            else if (move) out = move->getTarget();
        }
        return moving;
    }
    void resendMove(const Vector3& point) override
    {
        if (TLPlayer* player = localPlayer()) player->sendOrder(point, false, false, TF_USER_ORDER);
    }
    bool selectionHasLyingUnit() const override
    {
        CTLSelect* chosen = selection();
        if (!chosen) return false;
        for (TLBaseSquad* s : chosen->getSelected())
            if (s && s->hasUnitWithFlags(UF_SOLDIER_ALWAYS_LIE)) return true;
        return false;
    }

private:
    /// Every living unit of every selected squad.
    template <typename Visit>
    static void forSelectedUnits(Visit visit)
    {
        // Null squads are passed over by the inner loop's condition, and dead units by its test,
        // so a visitor gets valid references and need not check for death itself.
        CTLSelect* chosen = selection();
        if (!chosen) return;
        for (TLBaseSquad* s : chosen->getSelected())
            for (int i = 0; s && i < s->getUnitCount(); ++i)
                if (TLBaseUnit* unit = s->getUnit(i); unit && !unit->isDead()) visit(*s, *unit);
    }
    // Needs the local player as well as the level, so the methods built on it do nothing, or
    // report nothing, while the player is missing.
    static CTLSelect* selection()
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level && localPlayer() ? level->getSelection(level->getMyPlayerId()) : nullptr;
    }
    static TLPlayer* localPlayer()
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level ? level->getTLPlayer(level->getMyPlayerId()) : nullptr;
    }
    static TLBaseSquad* squad(uint32_t id)
    {
        TLUnitManager* units = TLUnitManager::getInstance();
        return units ? units->getSquadById(id) : nullptr;
    }
    int localPlayerId() const override
    {
        CTacticLevel* level = CTacticLevel::getInstance();
        return level ? level->getMyPlayerId() : -1;
    }
    bool houseSquad(const MapSquadFace* face, HudSquadInfo& out) const override
    {
        // describe takes a non-const squad, hence the const_cast. A null face, or one that is not
        // a TLBaseSquad, casts to null and leaves `out` unwritten.
        auto* squad = dynamic_cast<TLBaseSquad*>(const_cast<MapSquadFace*>(face));
        if (!squad) return false;
        out = describe(*squad);
        return true;
    }
    bool houseExitPoint(CHouseUnitsInsideHelper* record, Vector3& out) const override
    {
        // Registered once, at the first call, but read at each call below, so a change of the
        // variable counts from the next squad on.
        static CVar* const distance = CVar_Register("d_outPointHouseSquad", CVAR_FLOAT, "100", CVAR_GROUP_DEBUG,
                                                    "how far in front of its door a squad leaving a house walks");
        CHouse* house = record ? record->getHouse() : nullptr;
        CHouseLocators* locators = house ? house->getLocators() : nullptr;
        const std::list<HouseLocator*>* doors = locators ? locators->getLocators(LocatorEntry) : nullptr;
        if (!doors || doors->empty()) return false;
        Vector3 position, direction;
        doors->front()->getPositionAndDirection(position, direction);
        // Only the first entry locator is used. With a door at (10, 0, 20), the direction (1, 0,
        // 0) and the default distance of 100, the point is (110, 0, 20).
        out = position + direction * distance->getFloat();
        return true;
    }
    void squadLeavesHouse(uint32_t id, const Vector3& point) override
    {
        TLBaseSquad* squad = LevelHudBattle::squad(id);
        if (!squad) return;
        TLTarget target;
        target.setPoint(point);
        // The hold comes off before the order is given, so the squad does not receive the order to
        // leave while it is still marked to hold its position.
        squad->setFlag(UF_HOLD_POSITION, false);
        squad->giveOrder(target);
    }
    int supportCount(int kind) const override
    {
        TLPlayer* player = localPlayer();
        return player ? player->getSupportCount(kind) : 0;
    }
    int supportDelay(int kind) const override
    {
        TLPlayer* player = localPlayer();
        return player ? player->getSupportDelay(kind) : 0;
    }
    int supportTimer(int kind) const override
    {
        TLPlayer* player = localPlayer();
        return player ? player->getSupportTimer(kind) : 0;
    }
    void armSupport(int kind) override
    {
        TLPlayer* player = localPlayer();
        if (PlayerSupport* support = PlayerSupport::of(player)) support->setSupportCursor(kind);
    }
    void callReinforcement() override
    {
        TLPlayer* player = localPlayer();
        if (PlayerSupport* support = PlayerSupport::of(player)) support->callReinforcement();
    }
    void setSquadFlag(uint32_t id, unsigned mask, bool on) override
    {
        if (TLBaseSquad* squad = LevelHudBattle::squad(id)) squad->setFlag(mask, on);
    }
    void setSquadGait(uint32_t id, int gait) override
    {
        if (TLBaseSquad* squad = LevelHudBattle::squad(id)) squad->setGaitMode(gait);
    }
    void clearHouseSelection() override
    {
        CHouseManager* houses = CHouseManager::getInstance();
        if (CHouseSelecter* selecter = houses ? houses->getSelecter() : nullptr) selecter->clear();
    }
    // Takes a snapshot by value, which does not follow the squad afterwards and must be taken
    // again to see changes.
    static HudSquadInfo describe(TLBaseSquad& squad)
    {
        HudSquadInfo info;
        info.id = squad.getUnikalNumber();
        info.unitType = squad.getUnitType();
        // Counts the squad's units as getUnitCount gives them; the loop below walks the same range
        // and still has to test for dead ones.
        info.unitCount = squad.getUnitCount();
        info.templateName = squad.getTemplateName();
        info.health = squad.getHealthFraction();
        info.experience = squad.getAverageExperience();
        info.centre = squad.calcCenter(true);
        info.holding = squad.hasFlag(UF_HOLD_POSITION);
        info.player = squad.getPlayerId();
        info.flags = squad.flags;
        info.iconName = unitrow::getStringOr(squad.getTemplate(), "IconName");
        info.panelType = unitrow::getStringOr(squad.getTemplate(), "RightPanelType");
        info.typeName = squad.getTypeName();
        // The flags of the living units are joined with OR, so a bit in unitFlags means that at
        // least one of them has it, not all: 0x1 and 0x4 give 0x5. The squad's own flags are kept
        // apart in `flags`.
        for (int i = 0; i < squad.getUnitCount(); ++i)
            if (const TLBaseUnit* unit = squad.getUnit(i); unit && !unit->isDead()) info.unitFlags |= unit->flags;
        info.ammoType = squad.getAmmoDamageType();
        info.rotateRadius = squad.getParam(ParamType::RotateRadius);
        return info;
    }
};

}  // namespace

// Unlike the abilities finder, the menu is looked up at every gameMenu call, so a new one takes
// effect at once, and an empty one turns the call into nothing.
void SetHudGameMenu(std::function<void(bool)> menu) { installedGameMenu() = std::move(menu); }

// The only way to get a LevelHudBattle from outside: the class is local to this source, and
// callers see just the base face.
std::unique_ptr<HudBattleFace> makeLevelHudBattle() { return std::make_unique<LevelHudBattle>(); }

void InstallBattleHud()
{
    // Stores a maker, not a HUD: each call of it builds a new BattleHud with its own face. It must
    // be installed before a level asks for its HUD part.
    LevelParts::makers().hud = [] { return std::make_unique<BattleHud>(makeLevelHudBattle()); };
    InstallTacticMiniMap();
}
