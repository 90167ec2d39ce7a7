/*
 * Fills and reads an order record whose flag word tells which fields count. The setters for point,
 * number, squad and house keep each field and its bit in step, and a zero or null value clears the
 * bit. A squad is turned into a unit list only when a unit is first picked. Later picks work on
 * that same list, so a unit taken out does not come back.
 */
#include "units/core/TLTarget.h"

#include "app/input/MouseCursor.h"
#include "map/houses/House.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitPoint.h"
#include "units/squads/TLBaseSquad.h"

TLTarget::TLTarget()
{
    if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance())
        if (CMouseCursor* cursor = cursors->getCurrentCursor()) cursorName = cursor->getCursorName();
}

TLTarget::TLTarget(const TLTarget& other) = default;
TLTarget& TLTarget::operator=(const TLTarget& other) = default;
TLTarget::~TLTarget() = default;

TLTarget& TLTarget::setPoint(const Vector3& p)
{
    point = p;
    setFlag(TGT_POINT, !isZeroPoint(p));
    return *this;
}

TLTarget& TLTarget::addUnit(TLBaseUnit* unit)
{
    setFlag(TGT_UNITS, true);
    units.add(unit);
    return *this;
}

TLTarget& TLTarget::setNumber(int n)
{
    number = n;
    setFlag(TGT_NUMBER, n != 0);
    return *this;
}

TLTarget& TLTarget::setSquad(TLBaseSquad* target)
{
    squad = target;
    setFlag(TF_SQUAD, target != nullptr);
    return *this;
}

TLTarget& TLTarget::setHouse(CHouse* target)
{
    // A bridge is crossed, never entered or attacked.
    constexpr int kBridgeKind = 4;
    if (target && target->getKind() == kBridgeKind) return *this;
    house = target;
    setFlag(TF_HOUSE, target != nullptr);
    return *this;
}

void TLTarget::fillUnitsFromSquad()
{
    if (hasFlag(TF_UNITS_FROM_SQUAD) || units.getCount() != 0 || !squad) return;
    units.reserve(squad->getUnitCount());
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        TLBaseUnit* unit = squad->getUnit(i);
        if (unit && !unit->hasFlag(UF_DEAD)) units.add(unit);
    }
    // Picks may empty the list, and without this mark an empty list would be filled again from the
    // squad.
    setFlag(TF_UNITS_FROM_SQUAD, true);
}

TLBaseUnit* TLTarget::pickUnit(unsigned excludedFlags, bool remove)
{
    fillUnitsFromSquad();
    int best = -1;
    for (int i = 0; i < units.getCount(); ++i) {
        const TLBaseUnit* unit = units.get<TLBaseUnit>(i);
        if (!unit || (unit->flags & excludedFlags)) continue;
        // The strict comparison keeps the first of equals: attacker counts of 3, 1, 1 choose the
        // second unit.
        if (best < 0 || unit->getAttackers() < units.get<TLBaseUnit>(best)->getAttackers()) best = i;
    }
    if (best < 0) return nullptr;
    TLBaseUnit* chosen = units.get<TLBaseUnit>(best);
    if (remove) units.removeUnordered(chosen);
    return chosen;
}

TLBaseUnit* TLTarget::pickLivingUnit(bool remove) { return pickUnit(UF_DEAD, remove); }

void TLTarget::assignPlacement(const TLTarget& other)
{
    house = other.house;
    point = other.point;
    units.assign(other.units);
    // Brings TF_UNITS_FROM_SQUAD along with the list, so a copied list is not filled a second
    // time.
    flags = other.flags;
}
