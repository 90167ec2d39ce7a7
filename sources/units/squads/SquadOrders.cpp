/** @file SquadOrders.cpp A squad's orders spread over its units, its placement and where a unit stands in it. */
#include "units/squads/TLBaseSquad.h"

#include "core/diag/LogStream.h"
#include "engine/command/AbstractCommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitPoint.h"
#include "units/manager/TLUnitManager.h"

#include <cmath>
#include <vector>

// Turns one order for the squad into orders for its units and works out where they stand.
// giveOrder filters a target by the squad's flags and passes it to executeOrder, which spreads a
// point over the units. giveTargetToUnits and addCommandToAll go round that filter and reach the
// units directly. placeAt sets the squad down around a free corner, and getUnitPosition gives a
// unit its place by the formation or, failing that, behind the leader.
bool TLBaseSquad::giveOrder(TLTarget& target)
{
    if (hasFlag(UF_DEAD)) return false;
    // A user order lifts the hold before the test below, so that test stops only orders that did
    // not come from the user.
    if (target.hasFlag(TGT_USER_ORDER)) setFlag(UF_HOLD_POSITION | UF_AMBUSH, false);
    setFlag(UF_USER_TARGET, target.hasFlag(TGT_USER_ORDER));
    if (hasFlag(UF_HOLD_POSITION) && !target.hasFlag(TGT_USER_ORDER | TGT_UNITS | TGT_ATTACK_POINT)) return false;
    setFlag(UF_AMBUSH, false);
    return executeOrder(target);
}

bool TLBaseSquad::executeOrder(TLTarget& target)
{
    if (!target.hasFlag(TGT_POINT)) return false;
    const int n = m_units.getCount();
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (n == 0 || !manager) return false;
    std::vector<Vector3> points;
    // The list may come back shorter than n; the loop stops at the shorter of the two, and units
    // past it get no order.
    manager->computeOrderPoints(target.point, points, n, 50.0f);
    bool result = false;
    for (int i = 0; i < n && i < int(points.size()); ++i) {
        // One target for all: afterwards it holds the last unit's point.
        target.point = points[size_t(i)];
        // The |= still calls giveOrder after an earlier unit has accepted, so one success does not
        // cut the others off.
        result |= m_units.get<TLBaseUnit>(i)->giveOrder(target);
    }
    return result;
}

bool TLBaseSquad::giveTargetToUnits(const TLTarget& target, bool onlyAttackers)
{
    const bool units = target.hasFlag(TGT_UNITS) && target.getUnitCount() > 0;
    if (!units && !target.hasFlag(TGT_ATTACK_POINT)) return false;
    bool result = true;
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (onlyAttackers && !unit->canAutoAttack()) continue;
        // giveOrder takes a reference it may write to, so the units do not share the caller's
        // target.
        TLTarget copy(target);
        result = unit->giveOrder(copy);
    }
    return result;
}

bool TLBaseSquad::addCommandToAll(const CommandMaker& make, bool clearFirst)
{
    if (!make) return false;
    if (clearFirst)
        for (int i = 0; i < m_units.getCount(); ++i)
            if (!m_units.get<TLBaseUnit>(i)->hasFlag(UF_DEAD)) m_units.get<TLBaseUnit>(i)->clearCommands(false);
    bool result = false;
    for (int i = 0; i < m_units.getCount(); ++i) {
        TLBaseUnit* unit = m_units.get<TLBaseUnit>(i);
        if (unit->hasFlag(UF_DEAD)) continue;
        // make runs once per living unit, so no two units hold the same command object.
        result = unit->addCommand(make());
    }
    return result;
}

void TLBaseSquad::placeAt(const Vector3& point)
{
    const int n = m_units.getCount();
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (n == 0 || !manager) return;
    // The step grows with the side of a square block: 1 unit gives 30, 9 units give 2 * 21 + 30 =
    // 72.
    const float step = (std::floor(std::sqrt(float(n))) - 1.0f) * 21.0f + 30.0f;
    Vector3 corner = manager->findFreePlace(getUnit(0), point, step, false);
    // Nowhere free: the asked point rather than the map's corner.
    if (isZeroPoint(corner)) corner = point;
    manager->placeSquadUnits(this, corner, 30.0f);
}

bool TLBaseSquad::getUnitPosition(TLBaseUnit* unit, float distance, Vector3& out)
{
    if (m_formation && m_formation->getPosIn(this, unit, distance, out)) return true;
    TLBaseUnit* leader = getLeader(false);
    if (!leader) {
        if (unit) out = unit->getPosition();
        return true;
    }
    Vector3 position, direction;
    leader->getPositionAndDirection(position, distance, &direction);
    Vector3 side = direction.crossProduct(Vector3(0.0f, 1.0f, 0.0f));
    side.normalize();
    // A unit outside the list keeps index = count, the slot after the last one. Rows hold four:
    // index 5 stands 35 to the side and 35 behind the leader.
    int index = m_units.getCount();
    for (int i = 0; i < m_units.getCount(); ++i)
        if (m_units[i] == unit) index = i;
    out = position + side * (35.0f * float(index % 4)) - direction * (35.0f * float(index / 4));
    return true;
}
