/** @file WeaponHooks.h What shots and explosions ask of parts of the battle that are not reachable from here. */
#pragma once

#include "core/maths/Vector.h"

class TLBaseSquad;
class TLBaseUnit;

/**
 * The battle around the shots and explosions, as far as it lies above the unit layer or is not
 * built yet: the gas clouds of the tactical level's area affectors, and the ammunition a gun
 * squad has selected (the artillery squads of the unit types).
 *
 * One hooks object is installed by whoever provides these; with none installed a gas shell
 * releases no cloud and every squad fires the ammunition its weapon names. Methods added later
 * keep a default body. Owns: nothing.
 */
class ShotHooks {
public:
    virtual ~ShotHooks() = default;

    /// The installed hooks, or null.
    static ShotHooks* get();
    static void install(ShotHooks* hooks);

    /**
     * Releases a gas cloud ("tlGasAffector") of that radius at the point for `duration` seconds,
     * owned by the unit (may be null); it damages the units inside it every step. False when no
     * cloud could be made.
     */
    virtual bool startGasCloud(const Vector3& position, float radius, float duration, TLBaseUnit* owner) { return false; }
    /// The "AmmoDamageType" of the ammunition an artillery squad has selected, −1 when it has none
    /// (by default the squad's own choice, TLBaseSquad::getAmmoDamageType).
    virtual int selectedDamageType(const TLBaseSquad& squad) const;
};

