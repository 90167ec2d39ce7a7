/** @file Contact.h Contact records written by the collision routines and the materials that govern them. */
#pragma once

#include "physics/base/PhysicsMath.h"

namespace Phisics {

class Shape;

/**
 * One contact between two shapes.
 *
 * The normal points from shape2 towards shape1: the direction in which shape1
 * must move to separate. Collision routines write everything but
 * normalVelocity, which the world step fills before solving.
 */
struct ContactPoint {
    Vector3 position{0.0f, 0.0f, 0.0f};  ///< world coordinates, physics units
    Vector3 normal{0.0f, 0.0f, 0.0f};    ///< unit vector from shape2 towards shape1
    float depth = 0.0f;                  ///< penetration along normal, positive when overlapping
    float normalVelocity = 0.0f;         ///< relative velocity along normal; negative while approaching
    Shape* shape1 = nullptr;             ///< pushed along +normal
    Shape* shape2 = nullptr;             ///< pushed along -normal
};

/**
 * A caller-owned run of contact records a routine writes into from element 0.
 *
 * The capacity also carries the contact limit of a test: an overlap query
 * that wants one contact hands over a run of one instead of changing a field
 * the physics step reads at the same moment on its own thread.
 */
struct ContactArray {
    ContactPoint* data = nullptr;
    int capacity = 0;
    ContactPoint& operator[](int i) const { return data[i]; }
};

/** How hard a contact pushes back, bounces and rubs. */
struct ContactMaterial {
    float restitution = 0.5f;           ///< fraction of the approach speed given back on a bounce
    float bounceVelocity = 0.1f;        ///< approach speed above which the contact bounces
    float friction = 2.0f;              ///< coefficient of the tangential row
    float spare1 = 0.0f;                ///< not read by the engine
    float spare2 = 0.0f;                ///< not read by the engine
    float mHardPenetration = 0.1f;      ///< depth tolerated without correction
    float mHardPenetrationVelo = 0.1f;  ///< correction gain per unit of excess depth
    bool noResponse = false;            ///< contacts touching this material make no joint
};

/**
 * Combines the materials of two shapes for one contact: the softer bounce,
 * the higher bounce threshold, the lower friction, the larger tolerated depth
 * and the gentler correction win. noResponse of either is carried through.
 */
inline ContactMaterial combineMaterials(const ContactMaterial& a, const ContactMaterial& b) {
    ContactMaterial m;
    m.restitution = a.restitution < b.restitution ? a.restitution : b.restitution;
    m.bounceVelocity = a.bounceVelocity > b.bounceVelocity ? a.bounceVelocity : b.bounceVelocity;
    m.friction = a.friction < b.friction ? a.friction : b.friction;
    m.spare1 = 0.0f;
    m.spare2 = 0.0f;
    m.mHardPenetration = a.mHardPenetration > b.mHardPenetration ? a.mHardPenetration : b.mHardPenetration;
    m.mHardPenetrationVelo =
        a.mHardPenetrationVelo < b.mHardPenetrationVelo ? a.mHardPenetrationVelo : b.mHardPenetrationVelo;
    m.noResponse = a.noResponse || b.noResponse;
    return m;
}

/// Whether a contact involves a terrain shape.
bool touchesTerrain(const ContactPoint& c);

/// Strict weak ordering with two classes: contacts touching terrain before the rest.
inline bool contactTerrainFirst(const ContactPoint& a, const ContactPoint& b) {
    return touchesTerrain(a) && !touchesTerrain(b);
}

}  // namespace Phisics
