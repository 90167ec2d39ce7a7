/** @file FrontEndCVars.cpp Registration rows of the front end's variables. */
#include "frontend/FrontEndCVars.h"

#include "core/config/CVar.h"

namespace frontendvars {

// Each row runs during static initialisation and keeps the returned variable in a global. The
// order across source files is not fixed, so the static initialisers of other files must not read
// these pointers. Defaults are given as text, whatever the type.
CVar* creditsSpeed = CVar_Register("creditsSpeed", CVAR_FLOAT, "1.f", 1, "speed credits in main menu in pixels");
CVar* g_playMission = CVar_Register("g_playMission", CVAR_STRING, "", 1, "play mission");
CVar* d_noExitToMainMenu = CVar_Register("d_noExitToMainMenu", CVAR_BOOL, "false", 32, "");

// The four texture settings are separate variables, so each group can be changed alone.
CVar* g_houseTexQuality = CVar_Register("g_houseTexQuality", CVAR_INT, "1", 1, "houses quality texture size coef");
CVar* g_miscTexQuality = CVar_Register("g_miscTexQuality", CVAR_INT, "1", 1, "miscs quality texture size coef");
CVar* g_lsTexQuality = CVar_Register("g_lsTexQuality", CVAR_INT, "1", 1, "landscape quality texture size coef");
CVar* g_unitsTexQuality = CVar_Register("g_unitsTexQuality", CVAR_INT, "1", 1, "units quality texture size coef");
CVar* w_PhysicsQuality = CVar_Register("w_PhysicsQuality", CVAR_INT, "2", 4, "w_PhysicsQuality");
// A vector default is one string of three numbers parted by spaces.
CVar* d_PhyParticlesVec = CVar_Register("d_PhyParticlesVec", CVAR_VEC3, "0.1 0.3 0.6", 32, "");
// Starts at the middle number of d_PhyParticlesVec, 0.3; the next pair does the same with 0.5.
// Nothing here ties them, so changing one default leaves the other.
CVar* d_ProbabilityPhyParticles = CVar_Register("d_ProbabilityPhyParticles", CVAR_FLOAT, "0.3", 32, "");
CVar* d_PhyDynamicVec = CVar_Register("d_PhyDynamicVec", CVAR_VEC3, "0.1 0.5 0.8", 32, "");
CVar* d_ProbabilityPhyDynamic = CVar_Register("d_ProbabilityPhyDynamic", CVAR_FLOAT, "0.5", 32, "");
CVar* d_RemoveSoldierTime = CVar_Register("d_RemoveSoldierTime", CVAR_VEC3, "10 30 120", 32, "");
// Equals the last number of d_RemoveSoldierTime, again without a link between them.
CVar* ai_tlRemoveUnitTimeSoldier = CVar_Register("ai_tlRemoveUnitTimeSoldier", CVAR_FLOAT, "120", 32, "");
CVar* w_useGlobalAttenuation = CVar_Register("w_useGlobalAttenuation", CVAR_BOOL, "true", 4, "w_useGlobalAttenuation");
CVar* w_shEnable = CVar_Register("w_shEnable", CVAR_BOOL, "true", 1, "is shadow enabled ");
CVar* w_shMapSize = CVar_Register("w_shMapSize", CVAR_INT, "1024", 1, "shadowmap size");
CVar* tl_GlowEnabled = CVar_Register("tl_GlowEnabled", CVAR_BOOL, "true", 1, "glow enabled");
// InstallFrontEnd attaches vsyncChanged to this variable, so changing it at run time can reset the
// graphics device.
CVar* vsyncEnabled = CVar_Register("vsyncEnabled", CVAR_BOOL, "false", 32, "vsync");
CVar* w_ShadowsQuality = CVar_Register("w_ShadowsQuality", CVAR_INT, "4", 4, "w_ShadowsQuality");

// The map editor's settings; the editor reads them, the configuration files keep them.
CVar* ed_brushSizes = CVar_Register("ed_brushSizes", CVAR_STRING, "", 1, "brush sizes array");
CVar* d_HackNearFarClipPlanes = CVar_Register("d_HackNearFarClipPlanes", CVAR_BOOL, "false", 32, "");
CVar* ed_treeRadius = CVar_Register("ed_treeRadius", CVAR_INT, "10", 1, "tree place radius in editor");

}  // namespace frontendvars
