/** @file FrontEndCVars.cpp Registration rows of the front end's variables. */
#include "frontend/FrontEndCVars.h"

#include "core/config/CVar.h"

namespace frontendvars {

CVar* creditsSpeed = CVar_Register("creditsSpeed", CVAR_FLOAT, "1.f", 1, "speed credits in main menu in pixels");
CVar* g_playMission = CVar_Register("g_playMission", CVAR_STRING, "", 1, "play mission");
CVar* d_noExitToMainMenu = CVar_Register("d_noExitToMainMenu", CVAR_BOOL, "false", 32, "");

}  // namespace frontendvars
