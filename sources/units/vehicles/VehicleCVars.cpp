/** @file VehicleCVars.cpp The vehicles' configuration variables, registered from the tactical objects' start-up table. */
#include "units/vehicles/VehicleCVars.h"

#include "engine/factory/EnumTables.h"
#include "core/config/CVar.h"
#include "units/factory/TacticalRegistrations.h"

#include <cstring>

namespace vehiclecvars {

namespace {

/// The variable of that name with the table's registration (registered first when it is not yet).
CVar* fromTable(const char* name)
{
    // Starts at zero so that an empty table skips the loop and goes straight to the lookup by name
    // at the end.
    int count = 0;
    // The call has to come before the loop because it sets the number of rows as well as returning
    // the first one. It is repeated for every variable bound through this helper.
    const TacticalCVarEntry* table = TacticalCVarTable(count);
    // Rows are compared by exact, case-sensitive text and the first match ends the search. With
    // three rows and the name in the second, i = 0 fails, i = 1 registers and returns, and the
    // third row is never looked at; a duplicate row further down would therefore have no effect.
    for (int i = 0; i < count; ++i)
        if (std::strcmp(table[i].name, name) == 0)
            return CVar_Register(name, table[i].type, table[i].defaultText, table[i].groups, table[i].description);
    // Reached when no row has the name. Nothing is registered here, so the result depends on what
    // other code has registered by this moment of start-up.
    return CVar_Find(name);
}

}  // namespace

// These pointers are filled during static initialization, from top to bottom within this file. C++
// does not fix the order between source files, so another file's static initializer may still see
// null here; read them once start-up is over. The string, not the C++ identifier, selects the row,
// and a misspelt one still compiles but ends in the lookup by name.
CVar* ai_tlTankSkipCorrectTransformTimes = fromTable("ai_tlTankSkipCorrectTransformTimes");
CVar* ai_tlTankSpeedChangeFactor = fromTable("ai_tlTankSpeedChangeFactor");
CVar* d_TankDeltaIsNearSq = fromTable("d_TankDeltaIsNearSq");
CVar* d_tankNearBridgeDistanceSq = fromTable("d_tankNearBridgeDistanceSq");
CVar* d_tankCheckNearBridgeRandom = fromTable("d_tankCheckNearBridgeRandom");
CVar* ai_tlTankCollisionBoxSizeAtMove = fromTable("ai_tlTankCollisionBoxSizeAtMove");
CVar* ai_tlTankCollisionBoxSizeAtStay = fromTable("ai_tlTankCollisionBoxSizeAtStay");
CVar* d_useOldRotate = fromTable("d_useOldRotate");
CVar* d_useCheckPathDistSq = fromTable("d_useCheckPathDistSq");
CVar* d_tankStopInstant = fromTable("d_tankStopInstant");
CVar* d_noAddTankToPathMap = fromTable("d_noAddTankToPathMap");
CVar* d_factorCollisionBodyTanks = fromTable("d_factorCollisionBodyTanks");
CVar* d_factorCollisionBodyTanksWidth = fromTable("d_factorCollisionBodyTanksWidth");
CVar* d_probToBonusFromDead = fromTable("d_probToBonusFromDead");
CVar* d_bonusFromDeadDelta = fromTable("d_bonusFromDeadDelta");
CVar* d_noShowInterfaceDCDead = fromTable("d_noShowInterfaceDCDead");
CVar* d_radiusDC = fromTable("d_radiusDC");
CVar* d_minFuelToChangeDelta = fromTable("d_minFuelToChangeDelta");
CVar* d_minFuelChangeSpeed = fromTable("d_minFuelChangeSpeed");
// The Min and Max variables are bound independently, each with the default of its own row; no code
// here relates the two values.
CVar* ai_tlTimeToAICommandAttackMin = fromTable("ai_tlTimeToAICommandAttackMin");
CVar* ai_tlTimeToAICommandAttackMax = fromTable("ai_tlTimeToAICommandAttackMax");
CVar* d_noDCInCamPath = fromTable("d_noDCInCamPath");
CVar* d_bonusGetRadius = fromTable("d_bonusGetRadius");
CVar* d_dcBridgeHandling = fromTable("d_dcBridgeHandling");
CVar* d_rotateSpeedFactor = fromTable("d_rotateSpeedFactor");
CVar* d_rotBridgeTimeDC = fromTable("d_rotBridgeTimeDC");
CVar* d_walkSndVolDelta = fromTable("d_walkSndVolDelta");
CVar* d_radForTankMG = fromTable("d_radForTankMG");
CVar* d_gunRotSpeed = fromTable("d_gunRotSpeed");
CVar* d_checkPathFalse = fromTable("d_checkPathFalse");
CVar* d_deltaCheckPathFromCenter = fromTable("d_deltaCheckPathFromCenter");
CVar* d_checkPathForwardHeight = fromTable("d_checkPathForwardHeight");
CVar* d_checkPathForwardPODC = fromTable("d_checkPathForwardPODC");
CVar* d_checkPathForwardPO = fromTable("d_checkPathForwardPO");
CVar* d_tankCheckPath = fromTable("d_tankCheckPath");
CVar* d_fuelDelta = fromTable("d_fuelDelta");
CVar* d_minFuelDelta = fromTable("d_minFuelDelta");
CVar* d_fuelMinMsg = fromTable("d_fuelMinMsg");
CVar* d_probArrowFuel = fromTable("d_probArrowFuel");
CVar* d_arrowSizeTrg1 = fromTable("d_arrowSizeTrg1");
CVar* d_arrowDelta11 = fromTable("d_arrowDelta11");
CVar* d_fuelAdd = fromTable("d_fuelAdd");
CVar* d_healthBonusCoef = fromTable("d_healthBonusCoef");
CVar* tl_flameBonusAdd = fromTable("tl_flameBonusAdd");
CVar* tl_flameBonusMax = fromTable("tl_flameBonusMax");
CVar* tl_superGunBonusAdd = fromTable("tl_superGunBonusAdd");
CVar* tl_superGunBonusMax = fromTable("tl_superGunBonusMax");
// Two separate arrival tolerances for the legs of AICMoveToEx: this one for ordinary intermediate
// points, the next for the legs at bridge ends. Changing one leaves the other as it was.
CVar* d_TanksInternalEps = fromTable("d_TanksInternalEps");
CVar* d_TanksInternalEpsBridge = fromTable("d_TanksInternalEpsBridge");
CVar* d_TankFreePointWidth = fromTable("d_TankFreePointWidth");
CVar* ai_tlRndToCheckVisInTankMove = fromTable("ai_tlRndToCheckVisInTankMove");
CVar* d_TankMoveDistToBridgeReserve = fromTable("d_TankMoveDistToBridgeReserve");
CVar* d_TanksHandleBridges = fromTable("d_TanksHandleBridges");
CVar* d_timeToUnlockBridge = fromTable("d_timeToUnlockBridge");
CVar* d_tanksProbToRecalc = fromTable("d_tanksProbToRecalc");
CVar* d_TanksDeltaToGoAgain = fromTable("d_TanksDeltaToGoAgain");
CVar* d_TanksMaxTtrCount = fromTable("d_TanksMaxTtrCount");
CVar* d_TanksMaxTtrDelayCount = fromTable("d_TanksMaxTtrDelayCount");
CVar* d_tankTimeToAnotherTrySeries = fromTable("d_tankTimeToAnotherTrySeries");
CVar* d_DebugPath = fromTable("d_DebugPath");
// Registered as the path finder registers it.
CVar* d_useForcedBridgeCost = CVar_Register("d_useForcedBridgeCost", CVAR_BOOL, "false", 32, "");
// Registered as the path finder registers it.
CVar* w_pmHeuristicFactor = CVar_Register("w_pmHeuristicFactor", CVAR_INT, "10", 2, "path map heuristic factor");
// From here the type, default, groups and description come from the table again, so a changed
// default belongs in the table row. For the two variables registered directly above, those values
// are written out in the call itself.
CVar* ai_tlTryHoldMinDistance = fromTable("ai_tlTryHoldMinDistance");
CVar* ai_moveTankAttackProb = fromTable("ai_moveTankAttackProb");
CVar* d_trgUpDelta = fromTable("d_trgUpDelta");
CVar* d_advAAFire = fromTable("d_advAAFire");

}  // namespace vehiclecvars
