/*
 * Decides whether a unit or a squad meets a set of criteria, each of which is off at its default
 * value. matchUnit and matchSquad share the helpers for owner, flag masks, type and area, and add
 * the tests that make sense for their own kind. Every criterion switched on must hold, and the
 * first that fails ends the test.
 */
#include "units/query/UnitFilter.h"

#include "engine/factory/EnumTables.h"
#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitPoint.h"
#include "units/squads/TLBaseSquad.h"

// Squaring turns the area on for any radius, since only a negative square means "no area": -5 acts
// like 5. A radius of 0 accepts nothing, because the test is strict.
FILTER_UNITS_SQUADS& FILTER_UNITS_SQUADS::setArea(const Vector3& c, float radius, bool flat)
{
    centre = c;
    radiusSquared = radius * radius;
    setFlag(FLAT_AREA, flat);
    setFlag(AREA_CENTRE_SET, !isZeroPoint(c));
    return *this;
}

FILTER_UNITS_SQUADS& FILTER_UNITS_SQUADS::setPlayer(int playerId, bool exclude)
{
    player = playerId;
    setFlag(INVERT_PLAYER, exclude);
    return *this;
}

FILTER_UNITS_SQUADS& FILTER_UNITS_SQUADS::setSkipAnimals(bool on)
{
    setFlag(SKIP_ANIMALS, on);
    return *this;
}

bool FILTER_UNITS_SQUADS::isInArea(const Vector3& p) const
{
    if (radiusSquared < 0.0f) return true;
    const float dx = p.x - centre.x, dz = p.z - centre.z;
    const float dy = hasFlag(FLAT_AREA) ? 0.0f : p.y - centre.y;
    // Squares are compared to save the root. With a radius of 10, an offset of 6 and 8 gives 100 >
    // 100, so a point exactly on the border is outside.
    return radiusSquared > dx * dx + dy * dy + dz * dz;
}

// A player of -1 means any owner only without INVERT_PLAYER; with it, -1 is compared like any
// other id. A mask of 0 is off. For object flags 6 and a mask of 3, the shared bit is 2: anyFlags
// passes, allFlags fails, notAllFlags passes and noFlags fails.
bool FILTER_UNITS_SQUADS::passesOwnerAndFlags(int owner, unsigned objectFlags) const
{
    if (hasFlag(INVERT_PLAYER)) {
        if (owner == player) return false;
    } else if (player != -1 && owner != player) {
        return false;
    }
    if (anyFlags && !(objectFlags & anyFlags)) return false;
    if (allFlags && (objectFlags & allFlags) != allFlags) return false;
    if (notAllFlags && (objectFlags & notAllFlags) == notAllFlags) return false;
    if (noFlags && (objectFlags & noFlags)) return false;
    return true;
}

bool FILTER_UNITS_SQUADS::passesType(int type) const
{
    if (unitType == -1) return true;
    // Comparing two bools with != flips the result when the invert flag is set.
    return (type == unitType) != hasFlag(INVERT_TYPE);
}

bool FILTER_UNITS_SQUADS::passesTypeSet(int type) const
{
    if (unitTypes.empty()) return true;
    return (unitTypes.count(type) != 0) != hasFlag(INVERT_TYPE_SET);
}

bool FILTER_UNITS_SQUADS::matchUnit(const TLBaseUnit* u) const
{
    if (!u) return false;
    const int owner = u->getPlayerId();
    if (!passesOwnerAndFlags(owner, u->flags)) return false;
    if (!passesType(u->getUnitType())) return false;
    if (!squadTypeName.empty()) {
        const TLBaseSquad* squad = u->getSquad();
        // A unit outside any squad fails as soon as a squad type is asked for.
        if (!squad || squad->getTypeName() != squadTypeName) return false;
    }
    if (!isInArea(u->getPosition())) return false;
    if (!passesTypeSet(u->getUnitType())) return false;
    if (!templateName.empty() && u->getDescriptionName() != templateName) return false;
    if (!commandType.empty()) {
        // A unit without a main queue counts as not executing, so it passes when EXECUTING_COMMAND
        // is clear and fails when it is set.
        const bool executing = u->getMainQueue() && u->getMainQueue()->isExecuting(commandType.c_str());
        if (executing != hasFlag(EXECUTING_COMMAND)) return false;
    }
    if (hasFlag(SKIP_ANIMALS) && owner == unitenv::animalsPlayerId()) return false;
    if (hasFlag(ARTILLERY_CREW) && u->getUnitType() == UnitType::ArtilleryUnit && !u->hasCrew()) return false;
    if (missionGroup != -1 && u->getMissionGroupId() != missionGroup) return false;
    return true;
}

bool FILTER_UNITS_SQUADS::matchSquad(TLBaseSquad* s) const
{
    if (!s) return false;
    const int owner = s->getPlayerId();
    if (!passesOwnerAndFlags(owner, s->flags)) return false;
    const int type = s->getUnitType();
    if (!passesType(type)) return false;
    if (!squadTypeName.empty() && s->getTypeName() != squadTypeName) return false;
    if (!isInArea(s->calcCenter(false))) return false;
    if (selectionGroup != -1 && s->getSelectionGroup() != selectionGroup) return false;
    if (!passesTypeSet(type)) return false;
    if (!templateName.empty() && s->getTemplateName() != templateName) return false;
    if (hasFlag(SKIP_ANIMALS) && owner == unitenv::animalsPlayerId()) return false;
    if (missionGroup != -1) {
        // The mission group is read from the squad's first unit, so a squad without units fails
        // once a group is asked for.
        const TLBaseUnit* first = s->getUnit(0);
        if (!first || first->getMissionGroupId() != missionGroup) return false;
    }
    return true;
}
