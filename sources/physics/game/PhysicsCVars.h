/** @file PhysicsCVars.h Configuration variables of the game-side physics. */
#pragma once

struct CVar;

namespace Physics::cvars {

extern CVar* w_maxNumBodies;        ///< capacity of the body pool
extern CVar* w_physicsParams;       ///< contacts per pair, sub-steps, solver sweeps, contact limit
extern CVar* w_physicsParams2;      ///< correction gain, tolerated depth, lifetime of made objects
extern CVar* w_physicsFriction;     ///< friction of the default contact material, in game units
extern CVar* d_physicsUpdate;       ///< false freezes the whole game-side physics
extern CVar* w_collisionTileSize;   ///< game units between two terrain samples
extern CVar* w_physicsOctreeSizes;  ///< node sizes along x/z and y, top and bottom of the octree
extern CVar* d_showDisabledShapes;  ///< true hides disabled shapes from the debug outlines
extern CVar* d_usedPHYLogName;
extern CVar* w_DestructibleMeshPreloading;  ///< load the pieces' models when the first object of a type is built
extern CVar* d_ProbabilityPhyDynamic;      ///< chance that a released piece falls instead of vanishing
extern CVar* d_ProbabilityPhyParticles;    ///< chance that a released name starts its effect
extern CVar* w_PhysicsQuality;             ///< 0 breaks every hit point at its first update
extern CVar* w_collisionParams;            ///< min collision impulse, max collision pairs, min collision velocity
extern CVar* d_speedNoIntersection;        ///< units of one side at most this fast note each other's contact
extern CVar* d_CameraNukeStrengthTime;     ///< shock wave: camera shake strength and seconds
extern CVar* d_MaxRadiusDamage;            ///< shock wave: its largest radius
extern CVar* d_NukeDelayTime;              ///< shock wave: seconds before it starts
extern CVar* d_NukeDecalSize;              ///< shock wave: crater size
extern CVar* tl_maxDamageFromAtomic;       ///< shock wave: damage at its centre      ///< non-empty: description-file lookups are logged under this name

}  // namespace Physics::cvars
