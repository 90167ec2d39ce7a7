/** @file DevCVars.cpp Registration rows of the developer tools' variables. */
#include "app/dev/DevCVars.h"

#include "core/config/CVar.h"

namespace cvars {

CVar* showSpeedFps = CVar_Register("showSpeedFps", CVAR_BOOL, "false", 1, "need show speed and fps on screen");
CVar* d_mousePosDelta = CVar_Register("d_mousePosDelta", CVAR_VEC3, "0 0 0", 32, "");
CVar* d_psName = CVar_Register("d_psName", CVAR_STRING, "Test2", 1, "particle system name to debug");

}  // namespace cvars

void DevCVars_Register()
{
    // Referencing this function is enough: the rows above run with the static initialisers.
}
