/*
 * Registers the variables during static initialisation and keeps the returned records in the
 * pointers that weapon code reads. The order of static initialisers across source files is not
 * fixed, so another file's initialiser cannot count on these pointers being set. Defaults are
 * passed as text next to a type tag, so a changed default must still parse as its type.
 */
#include "units/weapons/WeaponCVars.h"

#include "core/config/CVar.h"

namespace weaponcvars {

namespace {
constexpr uint32_t kAI = CVAR_GROUP_AI;
constexpr uint32_t kDev = CVAR_GROUP_DEBUG;
}  // namespace

CVar* d_minROF = CVar_Register("d_minROF", CVAR_FLOAT, "0", kDev, "");
CVar* d_changeMinVeloShotFactor = CVar_Register("d_changeMinVeloShotFactor", CVAR_FLOAT, "1", kDev, "");
CVar* d_changeMaxAngleShotFactor = CVar_Register("d_changeMaxAngleShotFactor", CVAR_FLOAT, "1", kDev, "");
CVar* d_enableRicochet = CVar_Register("d_enableRicochet", CVAR_BOOL, "true", kDev, "");
CVar* d_tankFlameDist = CVar_Register("d_tankFlameDist", CVAR_FLOAT, "30", kDev, "");
CVar* ai_tlAPArmorDamageCoef = CVar_Register("ai_tlAPArmorDamageCoef", CVAR_FLOAT, "2", kDev, "");
CVar* ai_tlAPRadiusCoef = CVar_Register("ai_tlAPRadiusCoef", CVAR_FLOAT, "0.5", kDev, "");
// The sole variable here in the AI group rather than the debug group, and the sole one with a
// description.
CVar* cam_coef_shake = CVar_Register("cam_coef_shake", CVAR_FLOAT, "1", kAI, "explo camera coef shake");
CVar* tl_probFactorToExploCrater = CVar_Register("tl_probFactorToExploCrater", CVAR_FLOAT, "50", kDev, "");
CVar* d_DefaultExploName = CVar_Register("d_DefaultExploName", CVAR_STRING, "GroundExplo", kDev, "");
// These two are also rows of the tactical objects' start-up table; the specs here are the same.
CVar* d_useChangeAngleIfShotTerrain = CVar_Register("d_useChangeAngleIfShotTerrain", CVAR_BOOL, "true", kDev, "");
CVar* d_deviantAngle = CVar_Register("d_deviantAngle", CVAR_FLOAT, "0.02", kDev, "");

}  // namespace weaponcvars
