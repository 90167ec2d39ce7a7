/** @file FormationCVars.cpp Registration rows of the formation variables. */
#include "tacticai/formations/FormationCVars.h"

#include "core/config/CVar.h"

namespace AI::Formation::cvars {

CVar* d_leaderForcedTank = CVar_Register("d_leaderForcedTank", CVAR_BOOL, "false", 32, "");
CVar* d_timeToPosIn = CVar_Register("d_timeToPosIn", CVAR_FLOAT, "1", 32, "");
CVar* d_timeToPosInLong = CVar_Register("d_timeToPosInLong", CVAR_FLOAT, "5", 32, "");

}  // namespace AI::Formation::cvars
