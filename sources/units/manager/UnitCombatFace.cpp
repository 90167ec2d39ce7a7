/*
 * Turns the map objects' combat questions into unit filters and runs them through the unit
 * manager. Both unit queries end in one helper that appends the matches to the caller's list,
 * while shots go to a maker kept in a single static slot that every face shares.
 */
#include "units/manager/UnitCombatFace.h"

#include "engine/factory/EnumTables.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

namespace {

// Built on the first call, so a maker can be installed even during static initialisation.
UnitCombatFace::ShotMaker& shotMaker()
{
    static UnitCombatFace::ShotMaker maker;
    return maker;
}

void appendMatches(const FILTER_UNITS_SQUADS& filter, std::vector<MapUnitFace*>& out)
{
    // Without a manager nothing is appended; entries already in the list stay in either case.
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return;
    PtrArray found;
    manager->getUnits(filter, &found);
    for (int i = 0; i < found.getCount(); ++i) out.push_back(found.get<TLBaseUnit>(i));
}

}  // namespace

void UnitCombatFace::setShotMaker(ShotMaker maker) { shotMaker() = std::move(maker); }

void UnitCombatFace::getEnemyUnits(int playerId, const Vector3& point, float radius, std::vector<MapUnitFace*>& out)
{
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(playerId, true);
    filter.setSkipAnimals(true);
    filter.noFlags = UF_DEAD;
    filter.setArea(point, radius, false);
    appendMatches(filter, out);
}

float UnitCombatFace::fireFromLocator(MapUnitFace& shooter, const Vector3& start, const Vector3& direction,
                                      MapUnitFace& target)
{
    // An empty maker gives 0, which the caller reads as no shot.
    return shotMaker() ? shotMaker()(shooter, start, direction, target) : 0.0f;
}

void UnitCombatFace::getBridgeVehicles(const Vector3& point, float radius, std::vector<MapUnitFace*>& out)
{
    FILTER_UNITS_SQUADS filter;
    filter.unitTypes = {UnitType::tank, UnitType::AAGun};
    filter.commandType = "AICMoveToEx";
    filter.setFlag(FILTER_UNITS_SQUADS::EXECUTING_COMMAND, true);
    filter.setArea(point, radius, false);
    appendMatches(filter, out);
}
