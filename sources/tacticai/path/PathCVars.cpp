/** @file PathCVars.cpp Registration rows of the path map's configuration variables. */
#include "tacticai/path/PathCVars.h"

#include "core/config/CVar.h"

namespace AI::Path::cvars {

// The rows run during static initialisation, so initialisers in other source files must not read
// these pointers. CPathFindMap::init gives this cost to each node, and setMiscLineCost and
// setDiscCost return to it when they undo a cost.
CVar* w_pmNodeDefaultCost = CVar_Register("w_pmNodeDefaultCost", CVAR_INT, "0", 2, "path node default cost");
CVar* w_pmNodeBridgeCost = CVar_Register("w_pmNodeBridgeCost", CVAR_INT, "0", 2, "path node bridge cost");
CVar* w_pmNodeRoadCost = CVar_Register("w_pmNodeRoadCost", CVAR_INT, "0", 2, "path node road cost");
CVar* w_pmMaxIterMap1 = CVar_Register("w_pmMaxIterMap1", CVAR_INT, "500000", 2, "path max num iter map1");
CVar* w_pmNodeDirectCost = CVar_Register("w_pmNodeDirectCost", CVAR_INT, "10", 2, "path node direct cost");
// 14 to 10 approximates the square root of 2 in whole numbers, so a diagonal step is cheaper than
// the two straight steps (20) it replaces.
CVar* w_pmNodeDiagonalCost = CVar_Register("w_pmNodeDiagonalCost", CVAR_INT, "14", 2, "path node diagonal cost");
// A goal 3 columns and 2 rows away is estimated at (3 + 2) × 10 = 50, while two diagonal steps and
// a straight one cost 38.
CVar* w_pmHeuristicFactor = CVar_Register("w_pmHeuristicFactor", CVAR_INT, "10", 2, "path map heuristic factor");
CVar* w_pmFindFreeNeighCount = CVar_Register("w_pmFindFreeNeighCount", CVAR_INT, "4", 2, "");
CVar* w_pmSoldierBridgeCost = CVar_Register("w_pmSoldierBridgeCost", CVAR_INT, "30", 2, "");
// Must ascend, because init tests them in order: 20 is level, 30 gentle, 40 medium and 60 steep.
CVar* d_pathVal3 = CVar_Register("d_pathVal3", CVAR_VEC3, "25 35 55", 32, "");
CVar* d_noAddBridgesAndRoads = CVar_Register("d_noAddBridgesAndRoads", CVAR_BOOL, "false", 32, "");
CVar* d_useNei = CVar_Register("d_useNei", CVAR_BOOL, "true", 32, "");
CVar* d_usePathCost = CVar_Register("d_usePathCost", CVAR_BOOL, "true", 32, "");
CVar* d_advancedBridgeHandling = CVar_Register("d_advancedBridgeHandling", CVAR_BOOL, "true", 32, "");
CVar* d_BridgeCounterToNeedNewPass = CVar_Register("d_BridgeCounterToNeedNewPass", CVAR_INT, "20", 32, "");
CVar* d_secondSearch = CVar_Register("d_secondSearch", CVAR_BOOL, "true", 32, "");
CVar* d_needForceBridgeFirstPass = CVar_Register("d_needForceBridgeFirstPass", CVAR_BOOL, "false", 32, "");
CVar* d_useForcedBridgeCost = CVar_Register("d_useForcedBridgeCost", CVAR_BOOL, "false", 32, "");
// Being negative it draws routes onto decks. costDefault returns it only while
// d_useForcedBridgeCost is on, and not for soldiers.
CVar* d_forcedBridgeCost = CVar_Register("d_forcedBridgeCost", CVAR_INT, "-300000", 32, "");
CVar* d_lastPathShow = CVar_Register("d_lastPathShow", CVAR_BOOL, "false", 32, "");
CVar* d_OptimizePathNodeDiffCost = CVar_Register("d_OptimizePathNodeDiffCost", CVAR_BOOL, "true", 32, "");
CVar* d_findNodesShow = CVar_Register("d_findNodesShow", CVAR_BOOL, "false", 32, "");
CVar* d_soldiersSetForceBridgePath = CVar_Register("d_soldiersSetForceBridgePath", CVAR_BOOL, "false", 32, "");

}  // namespace AI::Path::cvars
