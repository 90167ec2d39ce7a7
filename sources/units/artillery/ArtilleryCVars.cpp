/*
 * Registers four developer variables for the field guns while static objects are initialised, and
 * keeps the returned records in globals; readers fetch the current value through them, so a change
 * made while running takes effect.
 */
#include "units/artillery/ArtilleryCVars.h"

#include "core/config/CVar.h"

namespace artillerycvars {

namespace {
constexpr uint32_t kDev = CVAR_GROUP_DEBUG;
}  // namespace

CVar* d_ArtilleryRotateAnimSpeed = CVar_Register("d_ArtilleryRotateAnimSpeed", CVAR_FLOAT, "3", kDev, "");
CVar* d_noMoveArtillery = CVar_Register("d_noMoveArtillery", CVAR_BOOL, "false", kDev, "");
CVar* ai_tlNumTimesSkipCorrectTransform = CVar_Register("ai_tlNumTimesSkipCorrectTransform", CVAR_INT, "3", kDev, "");
CVar* ai_tlNumTimesSkipCorrectTransformCrew =
    CVar_Register("ai_tlNumTimesSkipCorrectTransformCrew", CVAR_INT, "2", kDev, "");

}  // namespace artillerycvars
