/** @file AirHooks.h What aircraft and balloons ask of the weapons: bombs, crash explosions, explosion requests and gun fire. */
#pragma once

#include "core/maths/Vector.h"

#include <string>

class AbstractCommand;
class TLBaseUnit;

/** One bomb or crash explosion as the aircraft hand it over: the shot's start, direction, velocity and weapon. */
struct AirShot {
    TLBaseUnit* shooter = nullptr;  ///< the plane, or null for a crash explosion
    int playerId = -1;              ///< whose shot modifiers the shot carries
    std::string weapon;             ///< the weapon parameters' row name
    std::string effect;             ///< the explosion effect to use instead of the ammunition's (empty: keep)
    Vector3 start{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 0.0f};
    Vector3 velocity{0.0f, 0.0f, 0.0f};  ///< zero: the weapon's own
    Vector3 target{0.0f, 0.0f, 0.0f};
};

/**
 * The weapons layer as aircraft and balloons see it: the shot manager that flies bombs, the
 * weapon table that tells a bomb from a machine gun, the explosion manager, and the gun command
 * that makes a weapon sub-unit fire on its own. The weapons install one face at start-up; with
 * none installed nothing is fired (bombs and explosions are dropped, the guns stay silent) and
 * the aircraft still fly their programmes.
 *
 * Owns: nothing. Lifetime: installed by the weapons' start-up, removed at shut-down.
 */
class AirWeaponFace {
public:
    virtual ~AirWeaponFace() = default;
    static AirWeaponFace* get();
    static void install(AirWeaponFace* face);

    /// True when the weapon row exists and is not a machine gun (so it can be dropped as a bomb).
    virtual bool isBomb(const std::string& weapon) const { return false; }
    /// Creates and flies the shot; false when the weapon is unknown.
    virtual bool fireShot(const AirShot& shot) { return false; }
    /// An explosion of that name at the point (the explosion manager's request).
    virtual void requestExplosion(const std::string& name, const Vector3& at) {}
    /// A fresh fire command for one gun sub-unit (it fires on its own, without a point); null: none.
    virtual AbstractCommand* makeGunFire() { return nullptr; }
};
