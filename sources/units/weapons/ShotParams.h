/** @file ShotParams.h One shot before it flies: weapon, ammunition, shooter, start, velocity, aim and modifiers. */
#pragma once

#include "core/maths/Vector.h"

#include <cstdint>
#include <string>

class TacticPlayerFace;
class TLBaseUnit;
struct AmmoParams;
struct RecoilParams;
struct RecoilRecord;

/**
 * The firing player's parameter modifiers ("ParamsMod") as a shot carries them: copied when the
 * shot is prepared, so a shot in flight never reaches back to the player. Shots read only the
 * damage modifier; guns and houses the rate-of-fire one.
 */
struct ShotModifiers {
    bool present = false;     ///< false: the shot carries no modifiers (every factor 1)
    float damage = 1.0f;      ///< "DamageMod"
    float rateOfFire = 1.0f;  ///< "ROFMod"

    /// The modifiers of that player; none for null.
    static ShotModifiers of(const TacticPlayerFace* player);
    /// The modifiers of the player of the unit's player id in the running level; none without one.
    static ShotModifiers ofUnit(const TLBaseUnit* unit);
};

/**
 * The description of one shot, handed to CShotManager::createShot, which copies it.
 *
 * Built from the firing unit, its weapon, the start point, a direction and the target point;
 * the velocity starts as the normalised direction times the ammunition's "VeloMax", and callers
 * may then scatter it (applyDispersion), aim it as a lob (aimLob) or overwrite it.
 *
 * The shooter is held by its unique number and found again through the unit manager at each
 * use, so a shot outlives a shooter that is deleted in flight (it then counts as no shooter).
 * The weapon and ammunition records belong to the guns manager.
 *
 * A record is valid only with a known weapon and ammunition whose rows hold finite numbers;
 * the shot manager refuses the others.
 */
class ShotParams {
public:
    ShotParams() = default;
    /**
     * @param firingUnit the unit that fires (a sub-unit credits its root unit), or null
     * @param recoil the weapon: a record of the guns manager, or a squad's weapon pointer
     * @param direction need not be normalised; the zero vector gives a shot that falls from its start
     */
    ShotParams(TLBaseUnit* firingUnit, const RecoilRecord* recoil, const Vector3& start, const Vector3& direction,
               const Vector3& target, const ShotModifiers& modifiers);

    bool isValid() const;
    /**
     * Scatters the target by the spread `s`, less the more skilled the shooter: q = 1 − precision × k;
     * x and z by up to ±q·s, y upwards by up to q·s; the velocity keeps its speed and turns to the
     * new target.
     */
    void applyDispersion(float k, const Vector3& spread);
    /**
     * The high throw of a grenade: the launch direction halves the angle between straight up and
     * the line of sight, the speed is the one that carries the shot through the target along it.
     * When no such speed exists the velocity stays as it was.
     */
    void aimLob();

    /// The unit credited with the shot, or null (none, or deleted since).
    TLBaseUnit* getShooter() const;
    /// The firing gun sub-unit ("CannonRecoil"), or null.
    TLBaseUnit* getRecoilSubUnit() const;

    const RecoilParams* recoil = nullptr;  ///< the weapon (guns manager's)
    const AmmoParams* ammo = nullptr;      ///< its ammunition (guns manager's)
    std::string exploFxName;               ///< the explosion effect; callers may replace it
    uint32_t shooterId = 0;                ///< unique number of the shooter, 0 for none
    uint32_t recoilSubUnitId = 0;          ///< unique number of the firing gun sub-unit, 0 for none
    bool hasTracer = false;                ///< set by the shot manager when a tracer streak follows the shot
    Vector3 start{0.0f, 0.0f, 0.0f};
    Vector3 velocity{0.0f, 0.0f, 0.0f};
    Vector3 target{0.0f, 0.0f, 0.0f};
    ShotModifiers modifiers;
};
