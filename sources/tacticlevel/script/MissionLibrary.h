/** @file MissionLibrary.h The mission script function library: which families are registered. */
#pragma once

#include <string>

class LevelEntitiesPart;
class TLBaseUnit;

/**
 * Each family of mission script functions registers its functions by name before the main entry
 * (see ScriptLibrary.h); the start-up binds them. The answers say whether a family is registered;
 * calling them keeps the families linked into the program.
 */
bool UnitScriptFunctionsRegistered();    ///< units and squads (UnitScriptFunctions.cpp)
bool GroupScriptFunctionsRegistered();   ///< mission groups (GroupScriptFunctions.cpp)
bool PlayerScriptFunctionsRegistered();  ///< players, experience, support (PlayerScriptFunctions.cpp)
bool ScriptTimersRegistered();           ///< the script timers (ScriptTimers.cpp)
bool MissionControlScriptFunctionsRegistered();  ///< exec_script (MissionControlScriptFunctions.cpp)
bool ScriptVariablesRegistered();        ///< the library's configuration variables (ScriptVariables.cpp)

/// The unit's main queue emptied, then a script instruction of that kind and text put on its script queue.
void QueueUnitScriptCommand(TLBaseUnit& unit, int kind, const std::string& text);
/// The unit turned so that its forward axis (0, 0, -1) points horizontally at (x, 0, z); a unit on the point keeps its facing.
void FaceUnitTowards(TLBaseUnit& unit, float x, float z);
/// The running level's mission entities; null without a level.
const LevelEntitiesPart* MissionEntitiesOfLevel();
/// A name exec_script may join into "Data\\Missions\\" + name + ".lua": no parent step, no rooted or drive path.
bool IsMissionScriptName(const std::string& name);
