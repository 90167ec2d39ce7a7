/** @file TacticalCVars.cpp The configuration variables of the tactical objects, all in one table. */
#include "units/factory/TacticalRegistrations.h"

#include "core/config/CVar.h"

namespace {

/// Every variable of the houses, bridges, unit commands, squads, units, the unit manager and the unit
/// types: name, type, default text, group flags (1 user, 2 AI tuning, 32 development), description.
/// Variables whose readers are not built yet are registered all the same, so the configuration
/// files and the console know them from the start.
const TacticalCVarEntry kTacticalCVars[] = {
    // houses and bridges
    {"ai_tlHouseInKillProb", CVAR_FLOAT, "0.01", 2, "default probability to kill soldier in house by bullet"},
    {"d_BridgeDebugLocatorsShow", CVAR_BOOL, "false", 32, ""},
    {"d_BridgeEnterLocatorsDelta", CVAR_FLOAT, "130", 32, ""},
    {"g_houseTexQuality", CVAR_INT, "1", 1, "houses quality texture size coef"},
    {"g_houseTexMinSz", CVAR_INT, "2", 1, "houses quality texture min size"},
    {"w_showHouseSpec", CVAR_BOOL, "true", 1, "show specular on houses"},
    {"w_noHousePipeSmokes", CVAR_BOOL, "false", 1, "noHousePipeSmokes"},
    {"ai_tlRemoveHouseDestruction", CVAR_VEC3, "10 5 0.3", 32, ""},
    {"ai_houseHealthIncWithUnits", CVAR_FLOAT, "1.5", 32, ""},
    {"tl_setVisibleAllHouses", CVAR_BOOL, "true", 32, ""},
    // unit command base
    {"d_deltaScriptMove", CVAR_FLOAT, "150", 32, ""},
    {"d_delayDistanceSq", CVAR_FLOAT, "65000", 32, ""},
    {"d_delayDistanceEps", CVAR_FLOAT, "0.5", 32, ""},
    {"d_delayMaxTime", CVAR_FLOAT, "5", 32, ""},
    // squads
    {"d_SquadSizeForced", CVAR_INT, "0", 32, ""},
    {"ai_tlInfiniteAmmo", CVAR_BOOL, "false", 32, ""},
    {"d_showUnitLevelPanel", CVAR_BOOL, "true", 32, ""},
    {"d_frameDelayEnemySearch", CVAR_INT, "50", 32, ""},
    {"tl_TimeReloadAmmos", CVAR_FLOAT, "60", 2, "time to reload ammos"},
    // units
    {"d_noDamageMy", CVAR_BOOL, "false", 32, ""},
    {"d_noDamageAll", CVAR_BOOL, "false", 32, ""},
    {"d_damageCoefOur", CVAR_FLOAT, "0.3", 32, ""},
    {"d_showRadiusesInDebug", CVAR_BOOL, "false", 32, ""},
    {"d_DebugRaycast", CVAR_BOOL, "false", 32, ""},
    {"d_RaycastEnd", CVAR_FLOAT, "10", 32, ""},
    {"d_raycastCount", CVAR_INT, "100", 32, ""},
    {"ai_tlRemoveUnitTime", CVAR_FLOAT, "10", 32, ""},
    {"ai_tlRemoveUnitTimeOnBridge", CVAR_FLOAT, "0.5", 32, ""},
    {"d_speedBridgeFactor", CVAR_FLOAT, "1", 32, ""},
    {"d_tlKeyForRad", CVAR_STRING, "r", 32, ""},
    {"ai_tlRemoveUnitTimeSoldier", CVAR_FLOAT, "120", 32, ""},
    {"d_SpeedChange", CVAR_BOOL, "true", 32, ""},
    {"d_UnitMyHighlightColor", CVAR_VEC4, ".7 .65 .65 1", 32, ""},
    {"d_UnitEnemyHighlightColor", CVAR_VEC4, ".7 1 .65 .65", 32, ""},
    {"d_UnitMySelectColor", CVAR_VEC4, "1 .65 .65 1", 32, ""},
    {"d_UnitEnemySelectColor", CVAR_VEC4, "1 1 .65 .65", 32, ""},
    // unit manager
    {"g_unitsTexQuality", CVAR_INT, "1", 1, "units quality texture size coef"},
    {"g_unitsTexMinSz", CVAR_INT, "2", 1, "units quality texture min size"},
    {"unitsQualityOfIntersection", CVAR_INT, "2", 1, "iterations for find intersection"},
    {"d_IntersecEps", CVAR_FLOAT, "8", 32, ""},
    {"d_NoMoveNoImpulse", CVAR_BOOL, "false", 32, ""},
    {"d_tanksMinDelayCollisionTime", CVAR_FLOAT, "2", 32, ""},
    {"d_tanksMaxDelayCollisionTime", CVAR_FLOAT, "4", 32, ""},
    {"d_noIntersectionMovingUnits", CVAR_BOOL, "true", 32, ""},
    {"d_noBirds", CVAR_BOOL, "false", 32, ""},
    {"d_noAnimals", CVAR_BOOL, "false", 32, ""},
    {"d_impulseCoef", CVAR_FLOAT, "0.6", 32, ""},
    {"d_useDelayInCollisions", CVAR_BOOL, "true", 32, ""},
    {"d_speedNoIntersection", CVAR_FLOAT, "5", 32, ""},
    {"d_usedSMULogName", CVAR_STRING, "", 32, ""},
    {"d_SoldRandomAdd", CVAR_FLOAT, "0.3", 32, ""},
    // balloons and planes
    {"d_ProbToBalloneDown", CVAR_FLOAT, "0.01", 32, ""},
    {"ai_tlNumTimesToSkipUpdateEnemies", CVAR_INT, "15", 32, ""},
    {"d_planesAtPlace", CVAR_BOOL, "false", 32, ""},
    {"ai_artSupportWaitTime", CVAR_INT, "0", 2, "art support wait time"},
    {"ai_tlFightersBombsCount", CVAR_INT, "1", 32, ""},
    {"ai_tlPlaneBombsCount", CVAR_INT, "7", 32, ""},
    {"ai_tlPlaneBombsDelay", CVAR_INT, "7", 32, ""},
    {"ai_tlPlaneBombsDistBeforeDrop", CVAR_FLOAT, "240", 32, ""},
    {"ai_tlPlaneBombsDistAfterDrop", CVAR_FLOAT, "5000", 32, ""},
    {"ai_tlPlaneBombsDispAngle", CVAR_FLOAT, "0.04", 32, ""},
    // guns, effect units and aa gun trucks
    {"d_sqLenToAngleIter", CVAR_FLOAT, "200", 32, ""},
    {"d_deviantAngle", CVAR_FLOAT, "0.02", 32, ""},
    {"d_useDelayInShots", CVAR_BOOL, "true", 32, ""},
    {"d_minROFforNoDelay", CVAR_FLOAT, "100", 32, ""},
    {"d_useChangeAngleIfShotTerrain", CVAR_BOOL, "true", 32, ""},
    {"d_trgUpDelta", CVAR_FLOAT, "10", 32, ""},
    {"d_changeAngleDist", CVAR_FLOAT, "20", 32, ""},
    {"d_createNewSys", CVAR_BOOL, "false", 32, ""},
    {"d_advAAFire", CVAR_FLOAT, "200", 32, ""},
    // tanks: movement, collisions and path checks
    {"ai_tlTankSkipCorrectTransformTimes", CVAR_INT, "4", 2, "optimise tank correct height"},
    {"ai_tlTimeToAICommandAttackMin", CVAR_FLOAT, "10", 2, "time for ai unit attacking"},
    {"ai_tlTimeToAICommandAttackMax", CVAR_FLOAT, "15", 2, "time for ai unit attacking"},
    {"ai_tlTankSpeedChangeFactor", CVAR_FLOAT, "0.07", 2, ""},
    {"d_TankDeltaIsNearSq", CVAR_FLOAT, "160000", 32, ""},
    {"d_tankNearBridgeDistanceSq", CVAR_FLOAT, "70000", 32, ""},
    {"d_tankCheckNearBridgeRandom", CVAR_FLOAT, "0.03", 32, ""},
    {"ai_tlTankCollisionBoxSizeAtMove", CVAR_VEC3, "1.5 1 1.7", 32, ""},
    {"ai_tlTankCollisionBoxSizeAtStay", CVAR_VEC3, "1.2 1 1.4", 32, ""},
    {"d_checkPathForward", CVAR_FLOAT, "40", 32, ""},
    {"d_rotateSpeedFactor", CVAR_FLOAT, "1.0", 32, ""},
    {"d_tankCheckPath", CVAR_BOOL, "true", 32, ""},
    {"d_radForTankMG", CVAR_FLOAT, "30", 32, ""},
    {"d_checkPathForwardPODC", CVAR_FLOAT, "70", 32, ""},
    {"d_checkPathForwardPO", CVAR_FLOAT, "150", 32, ""},
    {"d_checkPathForwardHeight", CVAR_FLOAT, "10", 32, ""},
    {"d_tankStopInstant", CVAR_BOOL, "false", 32, ""},
    {"d_gunRotSpeed", CVAR_FLOAT, "0.1", 32, ""},
    {"d_radiusDC", CVAR_FLOAT, "70", 32, ""},
    {"d_splineSpeedMove", CVAR_FLOAT, "0.5", 32, ""},
    {"d_checkPathFalse", CVAR_BOOL, "false", 32, ""},
    {"d_deltaCheckPathFromCenter", CVAR_FLOAT, "40", 32, ""},
    {"d_noAddTankToPathMap", CVAR_BOOL, "false", 32, ""},
    {"d_factorCollisionBodyTanks", CVAR_FLOAT, "1.5", 32, ""},
    {"d_factorCollisionBodyTanksWidth", CVAR_FLOAT, "2", 32, ""},
    {"d_useCheckPathDistSq", CVAR_FLOAT, "40000", 32, ""},
    {"d_noDCInCamPath", CVAR_BOOL, "true", 32, ""},
    {"d_walkSndVolDelta", CVAR_FLOAT, "0.02", 32, ""},
    // tanks: bonuses and fuel
    {"d_healthBonusCoef", CVAR_FLOAT, "0.15", 32, ""},
    {"d_bonusGetRadius", CVAR_FLOAT, "80", 32, ""},
    {"tl_misslesBonusAdd", CVAR_INT, "10", 32, ""},
    {"tl_misslesBonusMax", CVAR_INT, "20", 32, ""},
    {"tl_flameBonusAdd", CVAR_INT, "100", 32, ""},
    {"tl_flameBonusMax", CVAR_INT, "300", 32, ""},
    {"tl_superGunBonusAdd", CVAR_INT, "10", 32, ""},
    {"tl_superGunBonusMax", CVAR_INT, "30", 32, ""},
    {"d_fuelAdd", CVAR_FLOAT, "0.05", 32, ""},
    {"d_fuelDelta", CVAR_FLOAT, "0.0001", 32, ""},
    {"d_fuelMinMsg", CVAR_FLOAT, "0.05", 32, ""},
    {"d_minFuelToChangeDelta", CVAR_FLOAT, "0.05", 32, ""},
    {"d_minFuelDelta", CVAR_FLOAT, "0.00001", 32, ""},
    {"d_minFuelChangeSpeed", CVAR_FLOAT, "0.5", 32, ""},
    {"d_probToBonusFromDead", CVAR_FLOAT, "1", 32, ""},
    {"d_bonusFromDeadDelta", CVAR_FLOAT, "150", 32, ""},
    // direct control of a unit
    {"d_noShowInterfaceDCDead", CVAR_BOOL, "true", 32, ""},
    {"d_dcBridgeHandling", CVAR_BOOL, "true", 32, ""},
    {"d_rotBridgeTimeDC", CVAR_FLOAT, "0.3", 32, ""},
    {"d_arrowSizeTrg1", CVAR_VEC3, "63 41 0", 32, ""},
    {"d_arrowDelta11", CVAR_FLOAT, "87", 32, ""},
    {"d_probArrowFuel", CVAR_FLOAT, "0.1", 32, ""},
    {"d_useOldRotate", CVAR_BOOL, "true", 32, ""},
    // tank commands
    {"ai_tlTryHoldMinDistance", CVAR_BOOL, "true", 2, "tanks will try to hold min distance to target"},
    {"ai_moveTankAttackProb", CVAR_FLOAT, "1", 32, ""},
    {"d_TanksRefreshPathDelay", CVAR_INT, "10", 32, ""},
    {"d_TanksInternalEps", CVAR_FLOAT, "70", 32, ""},
    {"d_TanksInternalEpsBridge", CVAR_FLOAT, "5", 32, ""},
    {"d_DebugPath", CVAR_BOOL, "true", 32, ""},
    {"d_TankFreePointWidth", CVAR_FLOAT, "120", 32, ""},
    {"ai_tlRndToCheckVisInTankMove", CVAR_FLOAT, "1", 32, ""},
    {"d_TankMoveDistToFindBridge", CVAR_FLOAT, "80", 32, ""},
    {"d_TankMoveDistToBridgeReserve", CVAR_FLOAT, "300", 32, ""},
    {"d_TanksHandleBridges", CVAR_BOOL, "true", 32, ""},
    {"d_tanksProbToRecalc", CVAR_FLOAT, "0.1", 32, ""},
    {"d_TanksDeltaToGoAgain", CVAR_FLOAT, "500", 32, ""},
    {"d_tankTimeToAnotherTrySeries", CVAR_FLOAT, "10", 32, ""},
    {"d_TanksMaxTtrCount", CVAR_INT, "5", 32, ""},
    {"d_TanksMaxTtrDelayCount", CVAR_INT, "2", 32, ""},
    {"d_timeToUnlockBridge", CVAR_FLOAT, "0.3", 32, ""},
    // infantry
    {"ai_panicAmmoOut", CVAR_FLOAT, "0", 2, "panic ammo out"},
    {"ai_maxDistHideInTrench", CVAR_FLOAT, "200", 2, "max distance to hide in trench"},
    {"ai_panicProbability", CVAR_FLOAT, "0", 2, "panic probability"},
    {"ai_tlHouseStormProb", CVAR_FLOAT, "0.1", 2, "probability to storm house"},
    {"ai_panicTime", CVAR_FLOAT, "0", 2, "panic time"},
    {"ai_panicCoefs", CVAR_VEC4, "0 0 0 0", 2, "panic coefs: friend, friend oficier, enemy, enemy oficier"},
    {"ai_tlManHouseDamageCoef", CVAR_FLOAT, "0.7", 2, "decreasing coef for damage in house by explo"},
    {"ai_tlManTrenchDamageCoef", CVAR_FLOAT, "0.8", 2, "decreasing coef for damage in trench by explo"},
    {"d_resetAlignSetTarget", CVAR_BOOL, "false", 32, ""},
    {"tlThrowGrenadeCadr", CVAR_VEC3, "77 68 0", 32, ""},
    {"d_flySoldierSpeed", CVAR_FLOAT, "2.f", 32, ""},
    // infantry commands
    {"ai_tlHouseThrowGrenadeProb", CVAR_FLOAT, "0.1", 2, "probability to throw grenade to house"},
    {"ai_tlNoCheckToGrenadeAreas", CVAR_BOOL, "true", 2, ""},
    {"ai_tlCloseCombatSquaredDistance", CVAR_FLOAT, "10000", 2, ""},
    {"ai_tlMaxDotRotateSoldiers", CVAR_FLOAT, "0.1", 32, ""},
    {"d_ManRefreshPathDelay", CVAR_INT, "30", 32, ""},
    {"ai_tlProbToRecalcFormationPath", CVAR_FLOAT, "0.3", 32, ""},
    {"ai_tlDistSqToRecalcFormationPath", CVAR_FLOAT, "250000", 32, ""},
    {"ai_tlTimeToCheckMisc", CVAR_FLOAT, "1", 32, ""},
    {"ai_tlTimeToNextHandleHeights", CVAR_FLOAT, "1", 32, ""},
    {"d_ChangeUseCostFollow", CVAR_BOOL, "true", 32, ""},
    {"d_heuristicFactorFollowChange", CVAR_INT, "1000", 32, ""},
    {"d_soldierMoveDistToFindBridge", CVAR_FLOAT, "80", 32, ""},
    {"d_soldierMoveDistToBridgeReserve", CVAR_FLOAT, "300", 32, ""},
    {"d_soldiersHandleBridges", CVAR_BOOL, "true", 32, ""},
    {"d_soldiersInternalEpsSq", CVAR_FLOAT, "900", 32, ""},
    {"d_soldiersInternalBridgeEpsSq", CVAR_FLOAT, "25", 32, ""},
    {"d_timeToPosIn", CVAR_FLOAT, "1", 32, ""},
    {"d_timeToPosInLong", CVAR_FLOAT, "5", 32, ""},
    {"d_minDistSqToStartLongPosIn", CVAR_FLOAT, "10", 32, ""},
    {"d_frameCountToUseLongPosIn", CVAR_INT, "60", 32, ""},
    {"d_useLongTimePosIn", CVAR_BOOL, "true", 32, ""},
    {"d_soldiersLeaderNoClimbMisc", CVAR_BOOL, "false", 32, ""},
    {"d_leaderNoMove", CVAR_BOOL, "false", 32, ""},
    {"d_needForceBridgeFirstPass", CVAR_BOOL, "false", 1, ""},
    {"ai_tlCaptureGunDistance", CVAR_FLOAT, "150", 32, ""},
    {"d_addSpeedSoldiers", CVAR_FLOAT, "10", 32, ""},
    {"d_showSoldierRoutes", CVAR_BOOL, "false", 32, "draw the remaining route of every moving soldier"},
    // artillery, cavalry and animals
    {"d_ArtilleryRotateAnimSpeed", CVAR_FLOAT, "3", 32, ""},
    {"ai_tlNumTimesSkipCorrectTransform", CVAR_INT, "3", 32, ""},
    {"ai_tlNumTimesSkipCorrectTransformCrew", CVAR_INT, "2", 32, ""},
    {"d_noMoveArtillery", CVAR_BOOL, "false", 32, ""},
    {"ai_tlCavalryRotateSpeedRun", CVAR_FLOAT, "240", 2, ""},
    {"ai_tlCavalryRotateSpeedWalk", CVAR_FLOAT, "240", 2, ""},
    {"ai_tlCavalryIterPathFind", CVAR_VEC3, "200 500000 0", 2, ""},
    {"d_noMoveCavalry", CVAR_BOOL, "false", 32, ""},
    {"d_cavalryUsePathLeader", CVAR_BOOL, "true", 32, ""},
    {"d_cavalryDeltaNear", CVAR_FLOAT, "200", 32, ""},
    {"d_cavDistMaxEndSq", CVAR_FLOAT, "10000", 32, ""},
    {"ai_tlAnimalSkipUpdateHeight", CVAR_INT, "5", 2, "skip get height for optim"},
};

// Runs the registration while the program's static objects are being set up, so the variables do
// not have to wait for the unit layer to be installed. The table must stand above this line:
// objects of one source file are set up from top to bottom, and the call reads the table. The
// order against other source files is open, so CVar_Register has to work even if it is called
// before their objects exist. RegisterTacticalObjects calls the same function again at start-up,
// so the variables are there by then whatever that order was.
const int s_tacticalCVarsRegistered = RegisterTacticalCVars();

}  // namespace

// Gives other files their way to the table, which is private to this one. The result points at the
// first row, and count receives the number of rows, whatever it held before; a caller needs both,
// since no end row closes the table. The rows are constant and live as long as the program, so
// nothing is copied and the caller must not free them. RegisterTacticalCVars walks the rows to
// register them and TacticalRegistrationReport walks the same rows to look the names up, so one
// added row reaches both.
const TacticalCVarEntry* TacticalCVarTable(int& count)
{
    // The size of the whole array over the size of one row is the number of rows: with rows of 40
    // bytes, three of them would give 120 / 40 = 3. A new row is thus counted with no other
    // change. This holds only while kTacticalCVars is a real array; on a pointer the same
    // expression would divide the pointer's size by a row's. The cast is there because sizeof
    // yields an unsigned size, while the callers count with int.
    count = int(sizeof kTacticalCVars / sizeof kTacticalCVars[0]);
    // The array becomes a plain pointer here and loses its length, which is why count is worked
    // out first. Valid indices run from 0 (ai_tlHouseInKillProb) to count - 1
    // (ai_tlAnimalSkipUpdateHeight).
    return kTacticalCVars;
}

// Hands the rows to CVar_Register in table order, each field as it stands. The default stays text
// and the type beside it goes along, so nothing is parsed or checked here:
// ai_tlRemoveHouseDestruction is passed as CVAR_VEC3 with the single string "10 5 0.3",
// ai_panicCoefs as CVAR_VEC4 with "0 0 0 0". A new row must therefore bring a default written in
// the form of its type. The groups are bits, so a variable in both the AI tuning and the
// development group would carry 2 + 32 = 34. The result of each call is dropped, so one row has no
// effect on the next.
int RegisterTacticalCVars()
{
    int count = 0;
    // The names, default texts and descriptions in the rows are string literals, so the pointers
    // passed on below stay valid for the whole run, even if the receiver keeps them. A variable
    // without a description has an empty string there, not a null pointer; new rows should keep to
    // that.
    const TacticalCVarEntry* table = TacticalCVarTable(count);
    // Registering a name again returns the record already there, so this may run any number of times.
    for (int i = 0; i < count; ++i)
        CVar_Register(table[i].name, table[i].type, table[i].defaultText, table[i].groups, table[i].description);
    (void)s_tacticalCVarsRegistered;
    // The number of rows gone through, not of variables newly made: a second run returns the same
    // figure as the first, although the names are already known. To learn how many variables are
    // really present, look the names up with CVar_Find, as TacticalRegistrationReport does.
    return count;
}
