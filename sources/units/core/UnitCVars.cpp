/*
 * Registers the variables while static objects are being initialised, keeps the returned records
 * in pointers of the namespace, and packs a four-number variable into one colour value. Within
 * this file the registrations run from top to bottom. Their order against static initialisers in
 * other source files is not fixed, so an initialiser elsewhere may still find these pointers null
 * and should not read through them.
 */
#include "units/core/UnitCVars.h"

#include "core/config/CVar.h"

#include <cmath>

namespace unitcvars {

namespace {
// Compile-time constants, so they already hold their values when the first registration below
// runs.
constexpr uint32_t kUser = CVAR_GROUP_GENERAL;
constexpr uint32_t kAI = CVAR_GROUP_AI;
constexpr uint32_t kDev = CVAR_GROUP_DEBUG;
}  // namespace

// Each default is given as text and has to suit the type named beside it. The quoted name is what
// the variable is registered under, so renaming only the pointer leaves the registered name as it
// was.
CVar* d_deltaScriptMove = CVar_Register("d_deltaScriptMove", CVAR_FLOAT, "150", kDev, "");
CVar* d_delayDistanceSq = CVar_Register("d_delayDistanceSq", CVAR_FLOAT, "65000", kDev, "");
CVar* d_delayDistanceEps = CVar_Register("d_delayDistanceEps", CVAR_FLOAT, "0.5", kDev, "");
CVar* d_delayMaxTime = CVar_Register("d_delayMaxTime", CVAR_FLOAT, "5", kDev, "");

CVar* d_SquadSizeForced = CVar_Register("d_SquadSizeForced", CVAR_INT, "0", kDev, "");
CVar* ai_tlInfiniteAmmo = CVar_Register("ai_tlInfiniteAmmo", CVAR_BOOL, "false", kDev, "");
CVar* d_showUnitLevelPanel = CVar_Register("d_showUnitLevelPanel", CVAR_BOOL, "true", kDev, "");
CVar* d_frameDelayEnemySearch = CVar_Register("d_frameDelayEnemySearch", CVAR_INT, "50", kDev, "");
CVar* tl_TimeReloadAmmos = CVar_Register("tl_TimeReloadAmmos", CVAR_FLOAT, "60", kAI, "time to reload ammos");

CVar* d_noDamageMy = CVar_Register("d_noDamageMy", CVAR_BOOL, "false", kDev, "");
CVar* d_noDamageAll = CVar_Register("d_noDamageAll", CVAR_BOOL, "false", kDev, "");
CVar* d_damageCoefOur = CVar_Register("d_damageCoefOur", CVAR_FLOAT, "0.3", kDev, "");
CVar* d_showRadiusesInDebug = CVar_Register("d_showRadiusesInDebug", CVAR_BOOL, "false", kDev, "");
CVar* d_DebugRaycast = CVar_Register("d_DebugRaycast", CVAR_BOOL, "false", kDev, "");
CVar* d_RaycastEnd = CVar_Register("d_RaycastEnd", CVAR_FLOAT, "10", kDev, "");
CVar* d_raycastCount = CVar_Register("d_raycastCount", CVAR_INT, "100", kDev, "");
CVar* ai_tlRemoveUnitTime = CVar_Register("ai_tlRemoveUnitTime", CVAR_FLOAT, "10", kDev, "");
CVar* ai_tlRemoveUnitTimeOnBridge = CVar_Register("ai_tlRemoveUnitTimeOnBridge", CVAR_FLOAT, "0.5", kDev, "");
CVar* d_speedBridgeFactor = CVar_Register("d_speedBridgeFactor", CVAR_FLOAT, "1", kDev, "");
CVar* d_tlKeyForRad = CVar_Register("d_tlKeyForRad", CVAR_STRING, "r", kDev, "");
CVar* ai_tlRemoveUnitTimeSoldier = CVar_Register("ai_tlRemoveUnitTimeSoldier", CVAR_FLOAT, "120", kDev, "");
CVar* d_SpeedChange = CVar_Register("d_SpeedChange", CVAR_BOOL, "true", kDev, "");
// The four numbers of the colour defaults stand in the order colourOf reads them, alpha first. The
// default "1 .65 .65 1" of d_UnitMySelectColor therefore packs to 0xFFA6A6FF, an opaque light
// blue, and not to a pink with alpha last.
CVar* d_UnitMyHighlightColor = CVar_Register("d_UnitMyHighlightColor", CVAR_VEC4, ".7 .65 .65 1", kDev, "");
CVar* d_UnitEnemyHighlightColor = CVar_Register("d_UnitEnemyHighlightColor", CVAR_VEC4, ".7 1 .65 .65", kDev, "");
CVar* d_UnitMySelectColor = CVar_Register("d_UnitMySelectColor", CVAR_VEC4, "1 .65 .65 1", kDev, "");
CVar* d_UnitEnemySelectColor = CVar_Register("d_UnitEnemySelectColor", CVAR_VEC4, "1 1 .65 .65", kDev, "");
CVar* tl_showPath = CVar_Register("tl_showPath", CVAR_BOOL, "true", kUser, "need show path for units");

CVar* g_unitsTexQuality = CVar_Register("g_unitsTexQuality", CVAR_INT, "1", kUser, "units quality texture size coef");
CVar* g_unitsTexMinSz = CVar_Register("g_unitsTexMinSz", CVAR_INT, "2", kUser, "units quality texture min size");
CVar* unitsQualityOfIntersection =
    CVar_Register("unitsQualityOfIntersection", CVAR_INT, "2", kUser, "iterations for find intersection");
CVar* d_IntersecEps = CVar_Register("d_IntersecEps", CVAR_FLOAT, "8", kDev, "");
CVar* d_NoMoveNoImpulse = CVar_Register("d_NoMoveNoImpulse", CVAR_BOOL, "false", kDev, "");
CVar* d_tanksMinDelayCollisionTime = CVar_Register("d_tanksMinDelayCollisionTime", CVAR_FLOAT, "2", kDev, "");
CVar* d_tanksMaxDelayCollisionTime = CVar_Register("d_tanksMaxDelayCollisionTime", CVAR_FLOAT, "4", kDev, "");
CVar* d_noIntersectionMovingUnits = CVar_Register("d_noIntersectionMovingUnits", CVAR_BOOL, "true", kDev, "");
CVar* d_noBirds = CVar_Register("d_noBirds", CVAR_BOOL, "false", kDev, "");
CVar* d_noAnimals = CVar_Register("d_noAnimals", CVAR_BOOL, "false", kDev, "");
CVar* d_impulseCoef = CVar_Register("d_impulseCoef", CVAR_FLOAT, "0.6", kDev, "");
CVar* d_useDelayInCollisions = CVar_Register("d_useDelayInCollisions", CVAR_BOOL, "true", kDev, "");
CVar* d_speedNoIntersection = CVar_Register("d_speedNoIntersection", CVAR_FLOAT, "5", kDev, "");
CVar* d_usedSMULogName = CVar_Register("d_usedSMULogName", CVAR_STRING, "", kDev, "");
CVar* d_SoldRandomAdd = CVar_Register("d_SoldRandomAdd", CVAR_FLOAT, "0.3", kDev, "");

// Reads four floats straight from the record without looking at its type, so only a CVAR_VEC4
// variable fits here. A null variable gives 1 for every channel, which is opaque white
// (0xFFFFFFFF).
unsigned colourOf(const CVar* variable)
{
    unsigned argb = 0;
    for (int i = 0; i < 4; ++i) {
        const float v = variable ? variable->value.f[i] : 1.0f;
        // Clamping comes before scaling because a byte above 255 would spill into the channel
        // packed before it: 1.5 would give 383 (0x17F), which sets a bit of its neighbour. The
        // inner fmax also turns a NaN into 0. As an example, 0.65 * 255 = 165.75 rounds to 166
        // (0xA6).
        const long byte = std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f);
        // Each pass moves the earlier channels up by eight bits, so the first number ends in the
        // top byte and the fourth in the lowest.
        argb = (argb << 8) | unsigned(byte);
    }
    return argb;
}

}  // namespace unitcvars
