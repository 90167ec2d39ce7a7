/** @file UnitShots.h Where a unit's shot goes: the shot manager takes it once it is there. */
#pragma once

#include "core/maths/Vector.h"

#include <functional>

class TLBaseUnit;
struct RecoilRecord;

/**
 * One shot a unit fires with its weapon: from the muzzle along a direction at a target point,
 * scattered by the shooter's precision within the spread, carrying the modifiers of the
 * shooter's player. The shot manager builds and flies the projectile from it.
 */
struct UnitShotRequest {
    TLBaseUnit* shooter = nullptr;         ///< not owned
    const RecoilRecord* weapon = nullptr;  ///< not owned
    Vector3 start{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, -1.0f};
    Vector3 target{0.0f, 0.0f, 0.0f};
    TLBaseUnit* targetUnit = nullptr;      ///< the unit aimed at, or null; not owned
    float precision = 1.0f;                ///< the shooter's "Precision" parameter
    Vector3 spread{20.0f, 20.0f, 20.0f};
};

/**
 * The shot manager's entry for unit shots: it installs its maker while it lives. Without one a
 * shot is not made (fire commands still run their bursts, animations and sounds).
 */
struct UnitShots {
    using Maker = std::function<bool(const UnitShotRequest& request)>;
    static void install(Maker maker);
    static bool isInstalled();
    /// Hands the shot to the maker; false when there is none or it refused the shot.
    static bool fire(const UnitShotRequest& request);

    /// Reads where a finished shot (the shot manager's object) landed and its ammunition's damage radius.
    using ImpactReader = std::function<bool(const void* shot, Vector3& impact, float& damageRadius)>;
    static void installImpactReader(ImpactReader reader);
    /// False when there is no reader or it does not know the shot.
    static bool readImpact(const void* shot, Vector3& impact, float& damageRadius);
};
