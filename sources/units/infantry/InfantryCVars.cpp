/*
 * Looks up the infantry's configuration variables by name once, during static initialisation, and
 * keeps pointers to their records so that later reads need no search. Each lookup first makes sure
 * the tactical table is registered. The path finder's variables are not kept but searched for at
 * each call.
 */
#include "units/infantry/InfantryCVars.h"

#include "core/config/CVar.h"
#include "units/factory/TacticalRegistrations.h"

namespace infantrycvars {

namespace {
/// The record of a variable of the start-up table (registered first when this runs before the table's own start-up).
CVar* tactical(const char* name)
{
    // C++ does not fix the order of static initialisers across source files, so the table may not
    // have registered itself yet. Repeating the call for each pointer below is harmless.
    RegisterTacticalCVars();
    // A name missing from the table shows up as a null pointer at run time, not as a build error.
    return CVar_Find(name);
}
}  // namespace

// A new variable needs its table entry, its extern line in the header and a definition here, with
// the quoted name equal to the table's. Until these lines have run the pointers are null, so
// static initialisers in other source files must not read them.
CVar* d_resetAlignSetTarget = tactical("d_resetAlignSetTarget");
CVar* ai_tlManHouseDamageCoef = tactical("ai_tlManHouseDamageCoef");
CVar* ai_tlManTrenchDamageCoef = tactical("ai_tlManTrenchDamageCoef");
CVar* d_flySoldierSpeed = tactical("d_flySoldierSpeed");
CVar* ai_tlHouseStormProb = tactical("ai_tlHouseStormProb");
CVar* ai_maxDistHideInTrench = tactical("ai_maxDistHideInTrench");
CVar* ai_panicAmmoOut = tactical("ai_panicAmmoOut");
CVar* ai_panicProbability = tactical("ai_panicProbability");
CVar* ai_tlInfiniteAmmo = tactical("ai_tlInfiniteAmmo");
CVar* d_ManRefreshPathDelay = tactical("d_ManRefreshPathDelay");
CVar* ai_tlProbToRecalcFormationPath = tactical("ai_tlProbToRecalcFormationPath");
CVar* ai_tlDistSqToRecalcFormationPath = tactical("ai_tlDistSqToRecalcFormationPath");
CVar* d_ChangeUseCostFollow = tactical("d_ChangeUseCostFollow");
CVar* d_heuristicFactorFollowChange = tactical("d_heuristicFactorFollowChange");
CVar* d_soldiersHandleBridges = tactical("d_soldiersHandleBridges");
CVar* d_soldiersInternalEpsSq = tactical("d_soldiersInternalEpsSq");
CVar* d_soldiersInternalBridgeEpsSq = tactical("d_soldiersInternalBridgeEpsSq");
CVar* d_soldierMoveDistToBridgeReserve = tactical("d_soldierMoveDistToBridgeReserve");
CVar* d_timeToPosIn = tactical("d_timeToPosIn");
CVar* d_timeToPosInLong = tactical("d_timeToPosInLong");
CVar* d_minDistSqToStartLongPosIn = tactical("d_minDistSqToStartLongPosIn");
CVar* d_frameCountToUseLongPosIn = tactical("d_frameCountToUseLongPosIn");
CVar* d_useLongTimePosIn = tactical("d_useLongTimePosIn");
CVar* d_soldiersLeaderNoClimbMisc = tactical("d_soldiersLeaderNoClimbMisc");
CVar* d_leaderNoMove = tactical("d_leaderNoMove");
CVar* ai_tlMaxDotRotateSoldiers = tactical("ai_tlMaxDotRotateSoldiers");
CVar* ai_tlTimeToNextHandleHeights = tactical("ai_tlTimeToNextHandleHeights");
CVar* ai_tlTimeToCheckMisc = tactical("ai_tlTimeToCheckMisc");
CVar* d_showSoldierRoutes = tactical("d_showSoldierRoutes");
CVar* ai_tlCloseCombatSquaredDistance = tactical("ai_tlCloseCombatSquaredDistance");
CVar* ai_tlNoCheckToGrenadeAreas = tactical("ai_tlNoCheckToGrenadeAreas");
CVar* ai_tlHouseThrowGrenadeProb = tactical("ai_tlHouseThrowGrenadeProb");
CVar* tlThrowGrenadeCadr = tactical("tlThrowGrenadeCadr");
CVar* ai_tlCaptureGunDistance = tactical("ai_tlCaptureGunDistance");

// Searches at each call, so a variable registered after start-up is found too.
CVar* pathVariable(const char* name) { return CVar_Find(name); }

}  // namespace infantrycvars
