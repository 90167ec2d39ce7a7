/** @file WarAICVars.cpp Registration rows of the war AI's variables (the same rows as the tactical level's table). */
#include "tacticai/ai/WarAICVars.h"

#include "core/config/CVar.h"

namespace warai::cvars {

// Registers the war AI's tuning values as variables while static objects are being initialised,
// each with a default in text form. The AI reads them through these pointers at every use, so a
// changed value takes effect at the next update.
CVar* ai_AIUpdateTime = CVar_Register("ai_AIUpdateTime", CVAR_FLOAT, "1", 32, "");
CVar* ai_tlAttackRatio = CVar_Register("ai_tlAttackRatio", CVAR_FLOAT, "2", 2, "");
CVar* ai_tlSelectAttackByRatio = CVar_Register("ai_tlSelectAttackByRatio", CVAR_BOOL, "true", 2, "");
CVar* ai_tlIgnoreKeyPoints = CVar_Register("ai_tlIgnoreKeyPoints", CVAR_BOOL, "false", 32, "");
CVar* ai_tlNoUpdateAIShit = CVar_Register("ai_tlNoUpdateAIShit", CVAR_BOOL, "false", 32, "");
CVar* d_updateFSInitialCounter = CVar_Register("d_updateFSInitialCounter", CVAR_INT, "10", 32, "");
// Compared as a squared distance: 100000 stands for about 316 world units, since 316 * 316 =
// 99856.
CVar* d_maxDistToKeyArea = CVar_Register("d_maxDistToKeyArea", CVAR_FLOAT, "100000", 32, "");
CVar* ai_ProbToArtilleryAnswerFire = CVar_Register("ai_ProbToArtilleryAnswerFire", CVAR_FLOAT, ".05", 32, "");
CVar* ai_ProbToBombersAttackArtillery = CVar_Register("ai_ProbToBombersAttackArtillery", CVAR_FLOAT, ".05", 32, "");
CVar* d_ArtilleryAnswerFires = CVar_Register("d_ArtilleryAnswerFires", CVAR_INT, "5", 32, "");

}  // namespace warai::cvars
