/** @file UnitCombatFace.h What map objects ask of the unit layer: enemies near a point, a shot from a locator, vehicles at a bridge. */
#pragma once

#include "map/MapUnitFace.h"

#include <functional>

/**
 * The unit layer's answer to the map's combat face, installed by the unit manager while it
 * lives. Houses find the enemies they fire at and bridges the vehicles queueing before them
 * through the manager's queries; the shot itself is the shot manager's, which installs its
 * maker here (without one no shot is made and the locator does not fire).
 */
class UnitCombatFace : public MapCombatFace {
public:
    /// Fires one shot of the shooter's weapon; answers the shot's ROFMod, or 0 or less for no shot.
    using ShotMaker = std::function<float(MapUnitFace& shooter, const Vector3& start, const Vector3& direction,
                                          MapUnitFace& target)>;

    void getEnemyUnits(int playerId, const Vector3& point, float radius, std::vector<MapUnitFace*>& out) override;
    float fireFromLocator(MapUnitFace& shooter, const Vector3& start, const Vector3& direction, MapUnitFace& target) override;
    void getBridgeVehicles(const Vector3& point, float radius, std::vector<MapUnitFace*>& out) override;

    /// The shot manager's maker (empty: none).
    static void setShotMaker(ShotMaker maker);
};
