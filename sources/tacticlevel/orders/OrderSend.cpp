/** @file OrderSend.cpp The player's order to the squads of his selection. */
#include "tacticlevel/orders/OrderSend.h"

#include "app/input/TLModifierFlags.h"
#include "core/memory/PtrArray.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitFlags.h"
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
    for (TLBaseSquad* squad : squads) {
        if (!anySquad && squad->getPlayerId() != player.getId()) continue;
        squad->setTargetSquad(nullptr, false);
        target.setPoint(point);
        squad->giveOrder(target);
    }
    if (level.orderVoiceKey != 0) {
        level.sayOrderForSelection("Send", SelectionPanelTypes(selection), player);
        level.orderVoiceKey = 0;
    }
}
