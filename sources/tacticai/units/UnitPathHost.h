/** @file UnitPathHost.h The unit layer's path and formation questions answered by the path map and TLFormation. */
#pragma once

#include "tacticai/path/PathFindUnit.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "units/core/UnitHooks.h"

class CTacticPassabilityMap;
class TLBaseUnit;

namespace AI::Path {

/// The path request a unit owns (the unit layer sees only UnitPathRequest).
class UnitPathRequestHolder : public UnitPathRequest {
public:
    CPathFindUnit request;
};

/// The request of a unit, filled for its kind when the unit has none of the path finder's.
const CPathFindUnit& requestOf(const TLBaseUnit& unit);
/// The path request kind of a "UnitType" value (soldiers for anything on foot).
PathUnitKind pathKindOf(int unitType);

/// A unit as a route query sees it: its own request, where it stands.
class TLUnitPathFace : public PathUnitFace {
public:
    explicit TLUnitPathFace(const TLBaseUnit& unit) : m_unit(unit) {}
    const CPathFindUnit& getPathRequest() const override { return requestOf(m_unit); }
    Vector3 getPathPosition() const override;

private:
    const TLBaseUnit& m_unit;
};

}  // namespace AI::Path

/**
 * The path finding and formation part of the unit layer's host (TacticUnitHost): path requests
 * for new units by their kind, routes from the battle's path map (with a per-query tolerance and
 * budget), the cell words and bridge ends under a point, soldiers', vehicles' and guns' footprints,
 * and formations of squads built on TLFormation. The tactical level derives its host from this
 * one (or installs it while no level runs, as tests and tools do) and keeps the path map it
 * borrows alive.
 *
 * Without a path map every route query fails and every cell reads empty.
 */
class TacticPathUnitHost : public TacticUnitHost {
public:
    explicit TacticPathUnitHost(CTacticPassabilityMap* paths = nullptr) : m_paths(paths) {}
    void setPathMap(CTacticPassabilityMap* paths) { m_paths = paths; }
    CTacticPassabilityMap* getPathMap() const { return m_paths; }

    /// The layer-0 word of the cell under the point (bridge and user-tile bits included); 0 outside.
    unsigned getPathCellBits(const Vector3& point) const override;
    bool isPassable(const Vector3& point, const TLBaseUnit& unit) const override;
    bool isAreaPassable(const Vector3& point, float size, const TLBaseUnit& unit) const override;
    UnitPathRequest* makePathRequest(TLBaseUnit& unit) override;
    SquadFormation* makeFormation() override;
    bool findUnitRoute(TLBaseUnit& unit, const Vector3& goal, int tolerance, int budget, std::vector<Vector3>& route) override;
    const void* getBridgeEndAt(const Vector3& point) const override;
    void addSoldierFootprint(const Vector3& point) override;
    void removeSoldierFootprint(const Vector3& point) override;
    void addTankFootprint(const Vector3& point) override;
    void removeTankFootprint(const Vector3& point) override;
    void addGunFootprint(const Vector3& point) override;
    void removeGunFootprint(const Vector3& point) override;

private:
    CTacticPassabilityMap* m_paths;
};
