/** @file ScriptVariables.cpp The configuration variables of the mission script library, registered at start-up. */
#include <iterator>

#include "core/config/CVar.h"
#include "tacticlevel/script/MissionLibrary.h"

namespace {

struct ScriptVariableRow {
    const char* name;
    int type;
    const char* defaultText;
    uint32_t group;
};

// The debug settings (group 32) the library's functions read: path checks, arrows, voice-overs,
// moves near a path, indicators, blinking and the timers' log.
const ScriptVariableRow kScriptVariableRows[] = {
    {"d_checkPathForwardPO1", CVAR_FLOAT, "150", 32},
    {"d_checkPathForwardHeight1", CVAR_FLOAT, "10", 32},
    {"d_arrowSizeTrg", CVAR_VEC3, "63 41 0", 32},
    {"d_arrowDelta1", CVAR_FLOAT, "87", 32},
    {"d_sndScriptVolUp", CVAR_FLOAT, "1", 32},
    {"d_timeBetweenQSound", CVAR_FLOAT, "0", 32},
    {"d_moveNearProc", CVAR_FLOAT, "0.7", 32},
    {"d_IndicatorWidth", CVAR_INT, "32", 32},
    {"d_IndicatorHeight", CVAR_INT, "64", 32},
    {"d_timeBlink", CVAR_FLOAT, "0.5", 32},
    {"d_LogScriptTimers", CVAR_BOOL, "false", 32},
};

int registerScriptVariables()
{
    int made = 0;
    for (const ScriptVariableRow& row : kScriptVariableRows)
        // The first registration holds; one made elsewhere with the same row is the same record.
        if (CVar_Find(row.name) || CVar_Register(row.name, row.type, row.defaultText, row.group, "")) ++made;
    return made;
}

const int s_scriptVariables = registerScriptVariables();

}  // namespace

bool ScriptVariablesRegistered() { return s_scriptVariables == int(std::size(kScriptVariableRows)); }
