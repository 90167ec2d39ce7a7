/** @file VehicleCVars.h Configuration variables the tanks, trucks, gun mounts and their commands read. */
#pragma once

struct CVar;

/**
 * Every variable is registered from the tactical objects' start-up table (with that table's
 * type, default, groups and description), so either registration gives the same variable; the
 * path finder's two search switches are registered as the path finder registers them. Readers
 * keep these records and read the current value at every use.
 */
namespace vehiclecvars {

// The tank unit.
extern CVar* ai_tlTankSkipCorrectTransformTimes;
extern CVar* ai_tlTankSpeedChangeFactor;
extern CVar* d_TankDeltaIsNearSq;
extern CVar* d_tankNearBridgeDistanceSq;
extern CVar* d_tankCheckNearBridgeRandom;
extern CVar* ai_tlTankCollisionBoxSizeAtMove;
extern CVar* ai_tlTankCollisionBoxSizeAtStay;
extern CVar* d_useOldRotate;
extern CVar* d_useCheckPathDistSq;
extern CVar* d_tankStopInstant;
extern CVar* d_noAddTankToPathMap;
extern CVar* d_factorCollisionBodyTanks;
extern CVar* d_factorCollisionBodyTanksWidth;
extern CVar* d_probToBonusFromDead;
extern CVar* d_bonusFromDeadDelta;
extern CVar* d_noShowInterfaceDCDead;
extern CVar* d_radiusDC;
extern CVar* d_minFuelToChangeDelta;
extern CVar* d_minFuelChangeSpeed;
extern CVar* ai_tlTimeToAICommandAttackMin;
extern CVar* ai_tlTimeToAICommandAttackMax;
// Direct control.
extern CVar* d_noDCInCamPath;
extern CVar* d_bonusGetRadius;
extern CVar* d_dcBridgeHandling;
extern CVar* d_rotateSpeedFactor;
extern CVar* d_rotBridgeTimeDC;
extern CVar* d_walkSndVolDelta;
extern CVar* d_radForTankMG;
extern CVar* d_gunRotSpeed;
extern CVar* d_checkPathFalse;
extern CVar* d_deltaCheckPathFromCenter;
extern CVar* d_checkPathForwardHeight;
extern CVar* d_checkPathForwardPODC;
extern CVar* d_checkPathForwardPO;
extern CVar* d_tankCheckPath;
extern CVar* d_fuelDelta;
extern CVar* d_minFuelDelta;
extern CVar* d_fuelMinMsg;
extern CVar* d_probArrowFuel;
extern CVar* d_arrowSizeTrg1;
extern CVar* d_arrowDelta11;
extern CVar* d_fuelAdd;
extern CVar* d_healthBonusCoef;
extern CVar* tl_flameBonusAdd;
extern CVar* tl_flameBonusMax;
extern CVar* tl_superGunBonusAdd;
extern CVar* tl_superGunBonusMax;
// The move commands.
extern CVar* d_TanksInternalEps;
extern CVar* d_TanksInternalEpsBridge;
extern CVar* d_TankFreePointWidth;
extern CVar* ai_tlRndToCheckVisInTankMove;
extern CVar* d_TankMoveDistToBridgeReserve;
extern CVar* d_TanksHandleBridges;
extern CVar* d_timeToUnlockBridge;
extern CVar* d_tanksProbToRecalc;
extern CVar* d_TanksDeltaToGoAgain;
extern CVar* d_TanksMaxTtrCount;
extern CVar* d_TanksMaxTtrDelayCount;
extern CVar* d_tankTimeToAnotherTrySeries;
extern CVar* d_DebugPath;
extern CVar* d_useForcedBridgeCost;
extern CVar* w_pmHeuristicFactor;
// The attack and patrol commands.
extern CVar* ai_tlTryHoldMinDistance;
extern CVar* ai_moveTankAttackProb;
// Gun mounts and the anti-aircraft truck.
extern CVar* d_trgUpDelta;
extern CVar* d_advAAFire;

}  // namespace vehiclecvars
