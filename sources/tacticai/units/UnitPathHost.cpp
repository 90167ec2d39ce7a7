/*
 * Answers the unit layer's path questions from the borrowed path map and creates its path requests
 * and formations. A query first turns the unit into a CPathFindUnit through requestOf, then passes
 * it with the point or goal to the map. Each call checks for the map anew, so it may be set or
 * taken away between calls. Without one, passability answers yes, routes fail, and cell and bridge
 * lookups come back empty.
 */
#include "tacticai/units/UnitPathHost.h"

#include "engine/factory/EnumTables.h"
#include "tacticai/path/PathFindMap.h"
#include "tacticai/units/UnitFormation.h"
#include "units/core/TLBaseUnit.h"

namespace AI::Path {

// Sorts unit types into the path finder's kinds; a type not named here, including an unknown
// number, counts as a soldier.
PathUnitKind pathKindOf(int unitType)
{
    if (unitType == UnitType::tank || unitType == UnitType::supply || unitType == UnitType::AAGun) return PathUnitKind::Tank;
    if (unitType == UnitType::ArtilleryUnit) return PathUnitKind::Artillery;
    if (unitType == UnitType::cavalry) return PathUnitKind::Cavalry;
    if (unitType == UnitType::animal || unitType == UnitType::bird) return PathUnitKind::Animal;
    return PathUnitKind::Soldier;
}

// Returns the unit's own request, or a shared one per kind that is filled again on every call. A
// caller that wants other values must copy it, since a change to the shared one would reach other
// units of that kind.
const CPathFindUnit& requestOf(const TLBaseUnit& unit)
{
    if (const auto* holder = dynamic_cast<const UnitPathRequestHolder*>(unit.getPathRequest())) return holder->request;
    // Units made before any path host was installed carry none: they ask as their kind would.
    static CPathFindUnit byKind[static_cast<int>(PathUnitKind::Animal) + 1];
    const PathUnitKind kind = pathKindOf(unit.getUnitType());
    // The array is sized by Animal, so a kind added after it would index past the end unless the
    // size is changed too.
    CPathFindUnit& r = byKind[static_cast<int>(kind)];
    initPathRequest(r, kind);
    return r;
}

Vector3 TLUnitPathFace::getPathPosition() const { return m_unit.getPosition(); }

}  // namespace AI::Path

using namespace AI::Path;

unsigned TacticPathUnitHost::getPathCellBits(const Vector3& point) const
{
    const CPathFindMap* map = m_paths ? m_paths->getMap() : nullptr;
    const PFNode* node = map ? map->getCell(point) : nullptr;
    // Reads layer 0 only. A result of 0 can mean an empty cell as well as no cell or no map.
    return node ? map->wordOf(node, 0) : 0u;
}

bool TacticPathUnitHost::isPassable(const Vector3& point, const TLBaseUnit& unit) const
{
    return !m_paths || m_paths->isPassable(requestOf(unit), point);
}

bool TacticPathUnitHost::isAreaPassable(const Vector3& point, float size, const TLBaseUnit& unit) const
{
    return !m_paths || m_paths->isAreaPassable(requestOf(unit), point, size);
}

UnitPathRequest* TacticPathUnitHost::makePathRequest(TLBaseUnit& unit)
{
    auto* holder = new UnitPathRequestHolder();
    const PathUnitKind kind = pathKindOf(unit.getUnitType());
    initPathRequest(holder->request, kind);
    // A wheeled vehicle turns on a radius, not on the spot: it also keeps out of the cells the
    // low byte marks (narrow ground a tracked hull still gets through).
    if (kind == PathUnitKind::Tank && unit.getParam(ParamType::RotateRadius) != 0.0f) holder->request.mask |= 0xFF;
    return holder;
}

SquadFormation* TacticPathUnitHost::makeFormation() { return new UnitFormation(); }

bool TacticPathUnitHost::findUnitRoute(TLBaseUnit& unit, const Vector3& goal, int tolerance, int budget,
                                       std::vector<Vector3>& route)
{
    // Emptied before the map check, so a failed query cannot leave an earlier route in the
    // caller's vector.
    route.clear();
    if (!m_paths || !m_paths->getMap()) return false;
    // The tolerance and budget hold for this query only; the unit's own request keeps its values.
    CPathFindUnit request = requestOf(unit);
    request.tolerance = tolerance;
    request.budget = budget;
    return m_paths->findRoute(request, unit.getPosition(), goal, route);
}

const void* TacticPathUnitHost::getBridgeEndAt(const Vector3& point) const
{
    const CPathFindMap* map = m_paths ? m_paths->getMap() : nullptr;
    const PFNode* node = map ? map->getCell(point) : nullptr;
    // A deck cell between the ends gives null, just like a point with no bridge.
    return node && map->isBridgeEnd(node) ? map->getBridge(node) : nullptr;
}

// The host keeps no record of footprints: whoever lays one must remember the point and lift it
// from the same place. Without a map the call is dropped.
void TacticPathUnitHost::addSoldierFootprint(const Vector3& point)
{
    if (m_paths) m_paths->addSoldierFootprint(point);
}

void TacticPathUnitHost::removeSoldierFootprint(const Vector3& point)
{
    if (m_paths) m_paths->removeSoldierFootprint(point);
}

void TacticPathUnitHost::addTankFootprint(const Vector3& point)
{
    if (m_paths) m_paths->addTankFootprint(point);
}

void TacticPathUnitHost::removeTankFootprint(const Vector3& point)
{
    if (m_paths) m_paths->removeTankFootprint(point);
}

void TacticPathUnitHost::addGunFootprint(const Vector3& point)
{
    if (m_paths) m_paths->addGunFootprint(point);
}

void TacticPathUnitHost::removeGunFootprint(const Vector3& point)
{
    if (m_paths) m_paths->removeGunFootprint(point);
}
