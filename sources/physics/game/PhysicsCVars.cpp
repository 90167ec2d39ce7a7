/*
 * Registers the physics settings and keeps the pointer that each registration returns, for other
 * physics code to read. Each entry gives a name, a type, a default as text, flags and a help text;
 * the default of a vector setting needs one number for each component, in the order its readers
 * index them. The pointers are filled during static initialisation and are null before that, so
 * static initialisers in other source files must not rely on them.
 */
#include "physics/game/PhysicsCVars.h"

#include "core/config/CVar.h"

namespace Physics::cvars {

CVar* w_maxNumBodies = CVar_Register("w_maxNumBodies", CVAR_INT, "15000", 0, "max num physics bodies");
CVar* w_physicsParams = CVar_Register("w_physicsParams", CVAR_VEC4, "16 1 5 25000", 0,
                                      "max num contacts per two shapes, num sub iter, num lcp iter, max num contacts");
CVar* w_physicsParams2 = CVar_Register("w_physicsParams2", CVAR_VEC3, "0.0001 5 180", 0,
                                       "x-mHardPenetrationVelo, y-mHardPenetration, z-time to dead");
CVar* w_physicsFriction = CVar_Register("w_physicsFriction", CVAR_FLOAT, "0.04", 0, "physics friction coef");
CVar* d_physicsUpdate = CVar_Register("d_physicsUpdate", CVAR_BOOL, "true", CVAR_GROUP_DEBUG, "need update physics");
// In game units: 32 makes a terrain cell 256 physics units wide. The terrain code reads it once,
// at first use, so a later change has no effect on the grid.
CVar* w_collisionTileSize = CVar_Register("w_collisionTileSize", CVAR_INT, "32", 0, "collision tile size");
// Read on each terrain rebuild and multiplied by 8 there. The default heights 1000 and -100 become
// 8000 and -800, a range of 8800, which nodes of 1600 split to depth 2.
CVar* w_physicsOctreeSizes = CVar_Register("w_physicsOctreeSizes", CVAR_VEC4, "200 200 1000 -100", 0,
                                           "physics octree node size xz, node size y, max y, min y");
// Read on each debug update while debug drawing is on, so a change shows at the next one.
CVar* d_showDisabledShapes = CVar_Register("d_showDisabledShapes", CVAR_BOOL, "false", CVAR_GROUP_DEBUG,
                                           "hide disabled shapes in the physics debug drawing");
CVar* d_usedPHYLogName = CVar_Register("d_usedPHYLogName", CVAR_STRING, "", CVAR_GROUP_DEBUG,
                                       "log of physics description lookups");

CVar* w_DestructibleMeshPreloading = CVar_Register("w_DestructibleMeshPreloading", CVAR_BOOL, "false", 0,
                                                  "preload the models of destructible pieces");
CVar* d_ProbabilityPhyDynamic = CVar_Register("d_ProbabilityPhyDynamic", CVAR_FLOAT, "0.5", 0,
                                              "probability that a destroyed piece falls");
CVar* d_ProbabilityPhyParticles = CVar_Register("d_ProbabilityPhyParticles", CVAR_FLOAT, "0.3", 0,
                                                "probability of an effect for a destroyed piece");
CVar* w_PhysicsQuality = CVar_Register("w_PhysicsQuality", CVAR_INT, "2", 0, "physics quality");
CVar* w_collisionParams = CVar_Register("w_collisionParams", CVAR_VEC3, "0 100 0", 0,
                                        "min collision impulse, max collision pairs, min collision velo");
CVar* d_speedNoIntersection = CVar_Register("d_speedNoIntersection", CVAR_FLOAT, "5", CVAR_GROUP_DEBUG,
                                            "speed below which units of one side note their contact");
CVar* d_CameraNukeStrengthTime =
    CVar_Register("d_CameraNukeStrengthTime", CVAR_VEC3, "80 2 0", CVAR_GROUP_DEBUG, "shock wave camera shake");
CVar* d_MaxRadiusDamage = CVar_Register("d_MaxRadiusDamage", CVAR_FLOAT, "5000", CVAR_GROUP_DEBUG, "shock wave radius");
CVar* d_NukeDelayTime = CVar_Register("d_NukeDelayTime", CVAR_FLOAT, "2", CVAR_GROUP_DEBUG, "shock wave delay");
CVar* d_NukeDecalSize = CVar_Register("d_NukeDecalSize", CVAR_FLOAT, "1500", CVAR_GROUP_DEBUG, "shock wave crater size");
CVar* tl_maxDamageFromAtomic =
    CVar_Register("tl_maxDamageFromAtomic", CVAR_FLOAT, "100000", CVAR_GROUP_GENERAL, "shock wave damage at the centre");

}  // namespace Physics::cvars
