/** @file TLAnimalUnit.h The battlefield's animals and birds: grazing round a centre, fleeing when hit, perching and flying. */
#pragma once

#include "units/graphics/TLSkinnedUnit.h"

/**
 * A grazing animal of the animals' player: scenery that takes no orders. Each time its queue
 * runs empty it stands a while (a short pause and one "stay" cycle at a slightly varied pace)
 * or walks to a random point within 500 of its walking centre, which is where it stood at its
 * first update (or where a saved game put it). Hit, it runs through five random points within
 * 3500 of the centre; killed, it plays its fall and is dead when the fall has ended. While the
 * battle AI is stopped it stands still with an empty queue, and walks first after the restart.
 *
 * Flag 0x100000 means dying. Owns: what TLSkinnedUnit owns. Lifetime: made by the unit factory
 * (key "animal").
 */
class TLAnimalUnit : public TLSkinnedUnit {
public:
    static constexpr unsigned kDying = 0x100000;

    TLAnimalUnit();
    ~TLAnimalUnit() override;

    /// Animals look for no enemies.
    void updateEnemyList(PtrArray* list = nullptr) override {}
    /// Refused: animals take no orders.
    bool executeOrder(TLTarget& target) override { return false; }
    bool onDamage(const DamageInfo& damage) override;
    bool die(bool instant) override;
    /// The description's physics twin ("PhysicBody"), else the common body "test\Cow"; frozen, owned as kind 2.
    void createPhysics(const OIP::IAttribute* description) override;
    /// Also writes the current position as "WalkingCenter" with the placement.
    bool save(const AttrHolder& parent, int bits) override;
    bool load(const AttrHolder& record) override;
    bool update() override;
    /// Runs through five random points round the walking centre.
    virtual void flee();

    const Vector3& getWalkingCentre() const { return m_walkingCentre; }
    void setWalkingCentre(const Vector3& centre) { m_walkingCentre = centre; }
    bool isWalkNext() const { return m_walkNext; }
    bool isDying() const { return hasFlag(kDying); }

protected:
    /// The physics body of the description's twin, else of the common body `common`.
    void createBody(const OIP::IAttribute* description, const char* common);

    Vector3 m_walkingCentre{0.0f, 0.0f, 0.0f};  ///< zero: not fixed yet
    bool m_walkNext = true;
};

/**
 * A bird of the animals' player. Each time its queue runs empty it perches a while (one "stay"
 * cycle) or takes off: to a perch point of a tree near it, failing that (or on its first flight
 * after a start or a stop of the battle AI, or by chance) to a random spot on the ground within
 * 1500, held on the map. It lands exactly on the point it flew to. Birds never flee.
 *
 * Lifetime: made by the unit factory (key "bird").
 */
class TLBirdUnit : public TLAnimalUnit {
public:
    TLBirdUnit();
    ~TLBirdUnit() override;

    bool executeOrder(TLTarget& target) override { return false; }
    /// The description's physics twin ("PhysicBody"), else the common body "test\Bird".
    void createPhysics(const OIP::IAttribute* description) override;
    bool update() override;
    void flee() override {}

    /// A random spot within 1500 of the bird on its height, held on the map.
    Vector3 pickGroundPoint() const;
    /// Flies to a ground spot (on the ground under it); always true.
    bool flyToGround();
    /// Flies to a perch point of a tree near the bird; false when there is none.
    bool flyToTree();

    /**
     * Holds a point on a map of width `width` and depth `depth` (world units; x from 0 to width, z
     * from 0 down to −depth). Draws from the random table in this order: always the threshold
     * of the z = 0 edge, then a value for each correction that applies.
     */
    static Vector3 holdOnMap(Vector3 point, float width, float depth);
};

/// Registers the animal and the bird under the factory keys "animal" and "bird" (again is harmless).
void RegisterAnimalObjects();
