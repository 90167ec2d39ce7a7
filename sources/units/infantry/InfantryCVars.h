/** @file InfantryCVars.h The configuration variables the soldier, his squad and his commands read (at every use). */
#pragma once

struct CVar;

/**
 * Records of variables registered by the tactical objects' start-up table (and, for the path
 * variables the soldier move changes for a query, by the path finder when it is linked: those
 * are looked up by name where they are used and skipped when absent).
 */
namespace infantrycvars {

// the soldier and his squad
extern CVar* d_resetAlignSetTarget;
extern CVar* ai_tlManHouseDamageCoef;
extern CVar* ai_tlManTrenchDamageCoef;
extern CVar* d_flySoldierSpeed;
extern CVar* ai_tlHouseStormProb;
extern CVar* ai_maxDistHideInTrench;
extern CVar* ai_panicAmmoOut;
extern CVar* ai_panicProbability;
extern CVar* ai_tlInfiniteAmmo;
// the soldier move
extern CVar* d_ManRefreshPathDelay;
extern CVar* ai_tlProbToRecalcFormationPath;
extern CVar* ai_tlDistSqToRecalcFormationPath;
extern CVar* d_ChangeUseCostFollow;
extern CVar* d_heuristicFactorFollowChange;
extern CVar* d_soldiersHandleBridges;
extern CVar* d_soldiersInternalEpsSq;
extern CVar* d_soldiersInternalBridgeEpsSq;
extern CVar* d_soldierMoveDistToBridgeReserve;
extern CVar* d_timeToPosIn;
extern CVar* d_timeToPosInLong;
extern CVar* d_minDistSqToStartLongPosIn;
extern CVar* d_frameCountToUseLongPosIn;
extern CVar* d_useLongTimePosIn;
extern CVar* d_soldiersLeaderNoClimbMisc;
extern CVar* d_leaderNoMove;
extern CVar* ai_tlMaxDotRotateSoldiers;
extern CVar* ai_tlTimeToNextHandleHeights;
extern CVar* ai_tlTimeToCheckMisc;
extern CVar* d_showSoldierRoutes;
// the attack
extern CVar* ai_tlCloseCombatSquaredDistance;
extern CVar* ai_tlNoCheckToGrenadeAreas;
extern CVar* ai_tlHouseThrowGrenadeProb;
// the grenade throw and the gun capture
extern CVar* tlThrowGrenadeCadr;
extern CVar* ai_tlCaptureGunDistance;

/// A variable of the path finder by name, or null when it is not linked into the program.
CVar* pathVariable(const char* name);

}  // namespace infantrycvars
