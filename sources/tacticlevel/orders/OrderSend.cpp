/** @file OrderSend.cpp The player's order to the squads of his selection. */
#include "tacticlevel/orders/OrderSend.h"

#include "app/input/TLModifierFlags.h"
#include "core/memory/PtrArray.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitRows.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

namespace {

constexpr float kHouseSearchRadius = 50.0f;

/// The squad of the first unit in the house when another player holds it; null otherwise.
TLBaseSquad* occupyingSquad(CHouse* house, int playerId)
{
    CHouseUnitsInsideHelper* inside = house->getUnitsInsideHelper(false);
    if (!inside) return nullptr;
    const int holder = inside->GetFirstUnitPlayerId();
    if (holder == -1 || holder == playerId || inside->getUnits().empty()) return nullptr;
    const auto* unit = dynamic_cast<const TLBaseUnit*>(inside->getUnits().front());
    return unit ? unit->getSquad() : nullptr;
}

/// The first visible living unit of another player under the cursor (as the cursor's choice finds it), or null.
const TLBaseUnit* visibleEnemyUnderCursor(int playerId)
{
    PtrArray near;
    findUnitUnderCursor(-1, near, true, UF_DEAD, UF_VISIBLE);
    for (int i = 0; i < near.getCount(); ++i)
        if (const TLBaseUnit* unit = near.get<TLBaseUnit>(i); unit->getPlayerId() != playerId) return unit;
    return nullptr;
}

}  // namespace

std::vector<std::string> SelectionPanelTypes(const CTLSelect& selection)
{
    std::vector<std::string> types;
    for (const TLBaseSquad* squad : selection.getSelected()) types.push_back(unitrow::getStringOr(squad->getTemplate(), "RightPanelType"));
    return types;
}

void FormOrderFormations(TLUnitManager& manager, const std::vector<TLBaseSquad*>& selected, bool append, bool house)
{
    if (selected.empty()) return;
    SquadFormation* first = selected.front()->getFormation();
    bool whole = first && first->getSquadCount() == int(selected.size());
    for (TLBaseSquad* squad : selected) whole = whole && squad->getFormation() == first;
    if (whole && append) return;
    if (!whole)
        for (TLBaseSquad* squad : selected)
            for (int u = 0; u < squad->getUnitCount(); ++u)
                if (TLBaseUnit* unit = squad->getUnit(u)) unit->clearCommands(false);
    bool onBridge = house;
    for (TLBaseSquad* squad : selected) {
        if (SquadFormation* formation = squad->getFormation()) {
            formation->removeSquad(squad);
            squad->setFormation(nullptr);
            if (formation->getSquadCount() == 0) manager.releaseFormation(formation);
        }
        onBridge = onBridge || squad->isOnBridge();
    }
    static CVar* const lengthVar = tlvars::find("d_NewTypeLength");
    static CVar* const maxVar = tlvars::find("d_formationMaxSquadCount");
    const float length = tlvars::number(lengthVar, 0, 1000.0f);
    const int maxCount = maxVar ? maxVar->getInt() : 10;
    for (bool added = true; added;) {
        added = false;
        SquadFormation* formation = manager.newFormation();
        if (!formation) break;
        TLBaseUnit* reference = nullptr;
        for (TLBaseSquad* squad : selected) {
            if (squad->getFormation()) continue;
            TLBaseUnit* leader = squad->getLeader(false);
            if (!leader) continue;
            if (!reference) reference = leader;
            if (leader->getPosition().distance(reference->getPosition()) > length) continue;
            if (formation->getSquadCount() > maxCount) break;
            formation->addSquad(squad);
            squad->setFormation(formation);
            formation->changed = true;
            added = true;
            if (onBridge) break;
        }
        if (formation->getSquadCount() == 0) manager.releaseFormation(formation);
    }
}

bool SnapPointOffBridge(CTacticLevel& level, Vector3& point)
{
    static CVar* const check = tlvars::find("d_checkBridgeAtTarget");
    if (check && !check->getBool()) return false;
    LevelPathPart* path = level.getParts().path.get();
    return path && path->snapOffBridge(point);
}

void SendSelectionOrder(CTacticLevel& level, TLPlayer& player, CTLSelect& selection, const Vector3& point, bool append,
                        bool alt, unsigned extraFlags)
{
    if (!selection.hasSelection()) return;
    TLTarget target;
    target.setPoint(point);
    target.setFlag(TF_APPEND, append);
    target.setFlag(TF_GUN_SQUAD | TF_ALT_ORDER, false);
    target.setFlag(extraFlags, true);

    const TLLevelOrders* orders = TLLevelOrders::getInstance();
    const std::string cursor = LevelShell::current().cursorName();
    if (cursor == "attack" || cursor == "attack_game") {
        TLUnitManager* manager = TLUnitManager::getInstance();
        const TLBaseUnit* enemy = orders && orders->attackTargetUnit && manager ? manager->getUnitById(orders->attackTargetUnit) : nullptr;
        // An attack cursor armed from the orders panel is not updated over units: a click on a
        // visible enemy still attacks his squad instead of the empty ground where he stands.
        if (!enemy) enemy = visibleEnemyUnderCursor(player.getId());
        if (enemy) target.setSquad(enemy->getSquad());
        else target.setFlag(TF_ATTACK_POINT, true);
    }
    if (CHouseManager* houses = CHouseManager::getInstance()) {
        target.setHouse(houses->getSelecter()->pickHouse(kHouseSearchRadius, true));
        if (target.house && !TLModifierFlags::instance().isCtrl(player.getId()))
            if (TLBaseSquad* holders = occupyingSquad(target.house, player.getId())) {
                target.setFlag(TF_ATTACK_POINT, false);
                target.setSquad(holders);
            }
    }
    target.setFlag(TF_ALT_ORDER, alt);

    const bool anySquad = unitenv::isDebugView() || level.isEditor();
    // The squads may leave the selection while they take the order (a house entered): a copy is walked.
    const std::vector<TLBaseSquad*> squads = selection.getSelected();
    if (TLUnitManager* manager = TLUnitManager::getInstance()) FormOrderFormations(*manager, squads, append, target.house != nullptr);
    // Squads sent onto a bridge would stand on its deck in the way of everyone crossing: they go beyond its nearer end.
    Vector3 goal = point;
    SnapPointOffBridge(level, goal);
    for (TLBaseSquad* squad : squads) {
        if (!anySquad && squad->getPlayerId() != player.getId()) continue;
        squad->setTargetSquad(nullptr, false);
        // Each squad of a formation of several goes to the point as far from it as the squad stands from the
        // formation's leader; a squad alone goes to the point itself.
        SquadFormation* formation = squad->getFormation();
        const TLBaseUnit* leader = formation && formation->getSquadCount() > 1 ? formation->getLeader() : nullptr;
        target.setPoint(leader ? goal + squad->calcCenter(true) - leader->getPosition() : goal);
        squad->giveOrder(target);
    }
    if (level.orderVoiceKey != 0) {
        level.sayOrderForSelection("Send", SelectionPanelTypes(selection), player);
        level.orderVoiceKey = 0;
    }
}
