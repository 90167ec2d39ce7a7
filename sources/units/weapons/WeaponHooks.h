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
    /// The "AmmoDamageType" of the ammunition an artillery squad has selected, −1 when it has none.
    virtual int selectedDamageType(const TLBaseSquad& squad) const { return -1; }
};

/**
 * What explosions reach beside units and houses: trees and grass, misc map objects, and the
 * physics bodies they push; and the shock waves of shots that only push bodies. These live in
 * the map and physics layers; the face routes to them where they are built. Methods added later
 * keep a default body. Owns: nothing.
 */
class ExplosionWorld {
public:
    virtual ~ExplosionWorld() = default;

    /// The installed face, or null (then trees, misc objects and bodies are left alone).
    static ExplosionWorld* get();
    static void install(ExplosionWorld* world);

    /// Trees fall with a chance by distance (`takeTrees`: all of them), grass within the radius goes.
    virtual void explodeTrees(const Vector3& centre, float radius, bool takeTrees, bool takeGrass) {}
    /// Misc objects within the radius take the damage.
    virtual void explodeMiscs(const Vector3& centre, float radius, float damage) {}
    /// Pushes the physics bodies within the radius away from the centre (nothing below force 20 or radius 1).
    virtual void pushBodies(const Vector3& centre, float force, float radius) {}
    /// A shock wave of the physics at the point.
    virtual void addShockWave(const Vector3& point, float strength) {}
};
