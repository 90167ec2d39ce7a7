/** @file UnitCVars.h Configuration variables the unit base, squads, commands and the unit manager read. */
#pragma once

struct CVar;

/**
 * Registered by static initialisers in UnitCVars.cpp, before the first configuration file is
 * read; the readers keep these records and read the current value where they use it. The rest
 * of the tactical objects' variables (houses, unit types) are registered with the other
 * start-up registrations (factory/TacticalRegistrations.cpp).
 */
namespace unitcvars {

// The unit command base.
extern CVar* d_deltaScriptMove;
extern CVar* d_delayDistanceSq;
extern CVar* d_delayDistanceEps;
extern CVar* d_delayMaxTime;
// Squads.
extern CVar* d_SquadSizeForced;
extern CVar* ai_tlInfiniteAmmo;
extern CVar* d_showUnitLevelPanel;
extern CVar* d_frameDelayEnemySearch;
extern CVar* tl_TimeReloadAmmos;
// Units.
extern CVar* d_noDamageMy;
extern CVar* d_noDamageAll;
extern CVar* d_damageCoefOur;
extern CVar* d_showRadiusesInDebug;
extern CVar* d_DebugRaycast;
extern CVar* d_RaycastEnd;
extern CVar* d_raycastCount;
extern CVar* ai_tlRemoveUnitTime;
extern CVar* ai_tlRemoveUnitTimeOnBridge;
extern CVar* d_speedBridgeFactor;
extern CVar* d_tlKeyForRad;
extern CVar* ai_tlRemoveUnitTimeSoldier;
extern CVar* d_SpeedChange;
extern CVar* d_UnitMyHighlightColor;
extern CVar* d_UnitEnemyHighlightColor;
extern CVar* d_UnitMySelectColor;
extern CVar* d_UnitEnemySelectColor;
extern CVar* tl_showPath;
// The unit manager.
extern CVar* g_unitsTexQuality;
extern CVar* g_unitsTexMinSz;
extern CVar* unitsQualityOfIntersection;
extern CVar* d_IntersecEps;
extern CVar* d_NoMoveNoImpulse;
extern CVar* d_tanksMinDelayCollisionTime;
extern CVar* d_tanksMaxDelayCollisionTime;
extern CVar* d_noIntersectionMovingUnits;
extern CVar* d_noBirds;
extern CVar* d_noAnimals;
extern CVar* d_impulseCoef;
extern CVar* d_useDelayInCollisions;
extern CVar* d_speedNoIntersection;
extern CVar* d_usedSMULogName;
extern CVar* d_SoldRandomAdd;

/// An ARGB colour from a four-number variable (alpha, red, green, blue in 0..1), rounded to bytes.
unsigned colourOf(const CVar* variable);

}  // namespace unitcvars
