/** @file TacticCVars.cpp The tactical level's variable table and the records its own code reads. */
#include "tacticlevel/level/TacticCVars.h"

#include <iterator>

namespace tlvars {

namespace {

/// A record that may already exist (the shell, the editor or the front end register some of them too).
CVar* shared(const char* name, int type, const char* defaultText, uint32_t group, const char* description)
{
    // An existing record is returned untouched, so the type, default, group and description passed
    // here count only for a name nobody has registered. If the front end has already registered
    // "tl_camLimit" with other numbers, the "200.0 300.0 300.0" given in this file has no effect.
    if (CVar* existing = CVar_Find(name)) return existing;
    // Reached only for a name the registry does not know. The test above lets the table and the
    // pointers below name the same variables in either order and still share one record.
    return CVar_Register(name, type, defaultText, group, description);
}

// Each default is text whatever the variable's type, with vector components separated by spaces.
// Many rows repeat a definition further down this file. Whichever call comes first creates the
// record, so the type, default and group must agree in both places, or the result would depend on
// initialisation order. The length is taken with std::size, so adding a row needs no other change.
const VariableRow kRows[] = {
    {"tl_camRotLimit", CVAR_VEC3, "1.0 90.0 20.0", 1, "tactic camera rotation limits: min, max, max step"},
    {"tl_camProj", CVAR_VEC3, "1.0 500.0 0.7854", 1, "tactic camera projection params: znear, zfar, fov"},
    {"tl_camSpeeds", CVAR_VEC4, "6.0 3.0 1.0 0.0", 1, "tactic camera speed coefs: fast, normal, slow, forward speed"},
    {"tl_camVerifyLimits", CVAR_BOOL, "true", 1, "verify limits for tl camera"},
    {"tl_camLimit", CVAR_VEC3, "200.0 300.0 300.0", 1, "tactic camera translation limits: min height, max height, rot height"},
    {"w_cubemapNames", CVAR_STRING, "", 1, "cube map texture names"},
    {"tl_guiEnabled", CVAR_BOOL, "true", 1, "is gui enabled"},
    {"w_useGlobalAttenuation", CVAR_BOOL, "true", 4, "w_useGlobalAttenuation"},
    {"tl_createUpPanelEditor", CVAR_BOOL, "false", 1, "tl_createUpPanelEditor"},
    {"tl_GameSpeeds", CVAR_VEC3, "0 1 3", 1, ""},
    {"tl_unlimitedArtSupport", CVAR_BOOL, "false", 2, ""},
    {"tl_ShowAABBShapes", CVAR_BOOL, "false", 32, ""},
    {"dumpAllocsLoad", CVAR_BOOL, "false", 32, ""},
    {"d_camLimitDelta", CVAR_FLOAT, "50", 32, ""},
    {"tl_checkForWin", CVAR_BOOL, "true", 32, ""},
    {"tl_RandomTaskRadius", CVAR_FLOAT, "200", 32, ""},
    {"tl_RandomTaskTime", CVAR_VEC3, "300 500 0", 32, ""},
    {"tl_RandomTaskNum", CVAR_INT, "-1", 32, ""},
    {"tl_CompleteRandom", CVAR_BOOL, "false", 32, ""},
    {"tl_NotExitFromTLevel", CVAR_BOOL, "false", 32, ""},
    {"tl_TimeDelaySendUnits", CVAR_FLOAT, "0", 32, ""},
    {"tl_NoLoadArrangeAreas", CVAR_BOOL, "false", 32, ""},
    {"d_actionSndVol", CVAR_FLOAT, "1", 32, ""},
    {"tl_ExistAnimal", CVAR_BOOL, "true", 2, ""},
    {"d_FadeSpeed", CVAR_FLOAT, "0.008", 32, ""},
    {"d_FadeMin", CVAR_FLOAT, "0.6", 32, ""},
    {"d_camHeightSettingsMax", CVAR_VEC3, "1050 1200 0", 32, ""},
    {"d_camHeightSettingsMin", CVAR_VEC3, "400 600 0", 32, ""},
    {"d_deltaIndMini", CVAR_INT, "2", 32, ""},
    {"d_deltaIndMiniSpeed", CVAR_FLOAT, "6", 32, ""},
    {"d_deltaIndMiniSize", CVAR_FLOAT, "2", 32, ""},
    {"d_miniSize", CVAR_FLOAT, "8", 32, ""},
    {"tl_showMinimap", CVAR_BOOL, "true", 1, "show minimap"},
    {"tl_crowsCount", CVAR_INT, "30", 1, "random crows count"},
    {"ai_tlArtSupportParams", CVAR_VEC4, "0 0 0 0", 2, "radius, wait time, fire count, time ine fire"},
    {"ai_tlAiSupportEnabled", CVAR_BOOL, "false", 2, "ai_tlAiSupportEnabled"},
    {"ai_tlAiSupportProb", CVAR_FLOAT, "0", 2, "ai_tlAiSupportProb"},
    {"ai_tlSupportTimeUpdate", CVAR_VEC3, "270 20 0", 2, "art update, bomber update"},
    {"d_maxPlayerLevel", CVAR_INT, "5", 32, ""},
    {"ai_ProbToFightersAttackPlayer", CVAR_FLOAT, "0.5", 2, ""},
    {"ai_tlDeltaPlanesFromCorner", CVAR_FLOAT, "400", 32, ""},
    {"ai_tlTimeUpdateFogOfWarMy", CVAR_FLOAT, "1", 32, ""},
    {"ai_tlTimeUpdateFogOfWarEnemy", CVAR_FLOAT, "3", 32, ""},
    {"d_NewTypeLength", CVAR_FLOAT, "1000", 32, ""},
    {"d_formationMaxSquadCount", CVAR_INT, "10", 32, ""},
    {"d_sendToBridgeDelta", CVAR_FLOAT, "100", 32, ""},
    {"d_checkBridgeAtTarget", CVAR_BOOL, "true", 32, ""},
    {"d_supportDelay", CVAR_INT, "1000", 32, ""},
    {"ai_tlBomberSupportName", CVAR_STRING, "IL4_Russia", 32, ""},
    {"ai_tlScoutSupportName", CVAR_STRING, "I_16_Russia", 32, ""},
    {"d_deltaCreatePlane", CVAR_FLOAT, "2000", 32, ""},
    {"d_bomberDirectionLineLength", CVAR_FLOAT, "800", 32, ""},
    {"d_minBomberDirectionLineLength", CVAR_FLOAT, "50", 32, ""},
    {"ai_tlSupporPlaneHeight", CVAR_FLOAT, "600", 32, ""},
    {"d_watchCursor", CVAR_BOOL, "true", 32, ""},
    {"ai_tlPlaneSquadsInFlyMax", CVAR_FLOAT, "10", 32, ""},
    {"d_showBottomHousePanel", CVAR_BOOL, "false", 32, ""},
    {"d_outPointHouseSquad", CVAR_FLOAT, "100", 32, ""},
    {"d_upMiddlePanel", CVAR_BOOL, "true", 32, ""},
    {"d_HealthDDD", CVAR_FLOAT, "0.3", 32, ""},
    {"ai_tlAttackRatio", CVAR_FLOAT, "2", 2, ""},
    {"ai_tlSelectAttackByRatio", CVAR_BOOL, "true", 2, ""},
    {"d_maxDistToKeyArea", CVAR_FLOAT, "100000", 32, ""},
    {"d_updateFSInitialCounter", CVAR_INT, "10", 32, ""},
    {"ai_tlIgnoreKeyPoints", CVAR_BOOL, "false", 32, ""},
    {"ai_tlNoUpdateAIShit", CVAR_BOOL, "false", 32, ""},
    {"ai_AIUpdateTime", CVAR_FLOAT, "1", 32, ""},
    {"d_ArtilleryAnswerFires", CVAR_INT, "5", 32, ""},
    {"ai_ProbToArtilleryAnswerFire", CVAR_FLOAT, ".05", 32, ""},
    {"ai_ProbToBombersAttackArtillery", CVAR_FLOAT, ".05", 32, ""},
    {"w_timeForSeizureArea", CVAR_VEC3, "30 90 0", 1, "w_timeForSeizureArea"},
    {"kpPlIdVar", CVAR_INT, "-1", 2, ""},
    {"kpNeutral", CVAR_BOOL, "true", 32, ""},
    {"d_UpdateAreaFlag", CVAR_BOOL, "true", 32, ""},
    {"g_startMouseZCoef", CVAR_FLOAT, "1.0", 1, "start mouse z coef"},
    {"d_bonusSize", CVAR_FLOAT, "0.3", 32, ""},
    {"d_changeMinVeloShotFactor", CVAR_FLOAT, "1", 32, ""},
    {"ai_tlAPArmorDamageCoef", CVAR_FLOAT, "2", 32, ""},
    {"ai_tlAPRadiusCoef", CVAR_FLOAT, "0.5", 32, ""},
    {"d_enableRicochet", CVAR_BOOL, "true", 32, ""},
    {"d_tankFlameDist", CVAR_FLOAT, "30", 32, ""},
    {"cam_coef_shake", CVAR_FLOAT, "1", 2, "explo camera coef shake"},
    {"tl_probFactorToExploCrater", CVAR_FLOAT, "50", 32, ""},
    {"d_DefaultExploName", CVAR_STRING, "GroundExplo", 32, ""},
    {"d_minROF", CVAR_FLOAT, "0", 32, ""},
    {"d_changeMaxAngleShotFactor", CVAR_FLOAT, "1", 32, ""},
};

}  // namespace

// These pointers are filled before main, in the order written here, but C++ fixes no order against
// the statics of other source files. The registry therefore has to work during static
// initialisation, and another file's static initialiser must not read these pointers, since they
// may still be null then. Code that runs from main onwards finds them set.
CVar* tl_camLimit = shared("tl_camLimit", CVAR_VEC3, "200.0 300.0 300.0", 1, "tactic camera translation limits: min height, max height, rot height");
CVar* tl_camRotLimit = shared("tl_camRotLimit", CVAR_VEC3, "1.0 90.0 20.0", 1, "tactic camera rotation limits: min, max, max step");
// The third component is in radians: 0.7854 is about a quarter of pi, or 45 degrees. A value typed
// in degrees would be far too large.
CVar* tl_camProj = shared("tl_camProj", CVAR_VEC3, "1.0 500.0 0.7854", 1, "tactic camera projection params: znear, zfar, fov");
CVar* tl_camSpeeds = shared("tl_camSpeeds", CVAR_VEC4, "6.0 3.0 1.0 0.0", 1, "tactic camera speed coefs: fast, normal, slow, forward speed");
CVar* tl_camVerifyLimits = shared("tl_camVerifyLimits", CVAR_BOOL, "true", 1, "verify limits for tl camera");
// This variable has no row in the table, and neither do fadeIn, g_pathToMaps and ed_mapMinMaxH.
// Their definitions here are the only place this file registers them, so they are missing from
// what tacticVariableRows returns.
CVar* g_needCheckValidZ = shared("g_needCheckValidZ", CVAR_BOOL, "true", 1, "");
CVar* w_cubemapNames = shared("w_cubemapNames", CVAR_STRING, "", 1, "cube map texture names");
CVar* w_useGlobalAttenuation = shared("w_useGlobalAttenuation", CVAR_BOOL, "true", 4, "w_useGlobalAttenuation");
CVar* tl_ExistAnimal = shared("tl_ExistAnimal", CVAR_BOOL, "true", 2, "");
CVar* tl_checkForWin = shared("tl_checkForWin", CVAR_BOOL, "true", 32, "");
CVar* tl_NoLoadArrangeAreas = shared("tl_NoLoadArrangeAreas", CVAR_BOOL, "false", 32, "");
CVar* dumpAllocsLoad = shared("dumpAllocsLoad", CVAR_BOOL, "false", 32, "");
CVar* d_camLimitDelta = shared("d_camLimitDelta", CVAR_FLOAT, "50", 32, "");
CVar* d_actionSndVol = shared("d_actionSndVol", CVAR_FLOAT, "1", 32, "");
CVar* fadeIn = shared("fadeIn", CVAR_BOOL, "true", 1, "fade in");
// CTacticMap::attachToScene reads this when the map is attached. Turning it off later does not
// remove a mini-map that has already been made.
CVar* tl_showMinimap = shared("tl_showMinimap", CVAR_BOOL, "true", 1, "show minimap");
// CTacticMap::spawnCrows reads the count on each call and treats zero or a negative number as no
// crows.
CVar* tl_crowsCount = shared("tl_crowsCount", CVAR_INT, "30", 1, "random crows count");
CVar* ai_tlBomberSupportName = shared("ai_tlBomberSupportName", CVAR_STRING, "IL4_Russia", 32, "");
CVar* ai_tlScoutSupportName = shared("ai_tlScoutSupportName", CVAR_STRING, "I_16_Russia", 32, "");
// The trailing separator is part of the value, because CTacticMap::save joins folder and file name
// with nothing in between: "data\tacticmaps\" and "a.mpa" give "data\tacticmaps\a.mpa". A folder
// set without it would run into the file name.
CVar* g_pathToMaps = shared("g_pathToMaps", CVAR_STRING, "data\\tacticmaps\\", 1, "path to map files");
// The CTacticMap constructor takes the second component, 500 by default, as the maximum height and
// limits it to what 16 bits hold. A change therefore reaches the next map made, not the current
// one.
CVar* ed_mapMinMaxH = shared("ed_mapMinMaxH", CVAR_VEC3, "0 500 0", 1, "map min and max heights");

// The returned array is static, so the pointer stays valid for the whole run and the caller must
// not free it. Valid indexes run from 0 to count - 1.
const VariableRow* tacticVariableRows(int& count)
{
    // The count is output only: whatever the caller had in it is overwritten.
    count = int(std::size(kRows));
    return kRows;
}

// Calling this again is harmless, because shared finds each name registered by the first call.
// tlvars::find relies on this function to fill the registry before its first lookup.
int registerTacticVariables()
{
    // Rows whose variables already exist through the pointers above, or through another library,
    // are passed over without changing their current values.
    for (const VariableRow& row : kRows) shared(row.name, row.type, row.defaultText, row.group, row.description);
    // This is the size of the table, not the number of variables newly registered, so a second
    // call returns the same number.
    return int(std::size(kRows));
}

}  // namespace tlvars
