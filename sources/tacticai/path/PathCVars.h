/** @file PathCVars.h Configuration variables of the path map and its search (read at every use). */
#pragma once

struct CVar;

namespace AI::Path::cvars {

extern CVar* w_pmNodeDefaultCost;        ///< int 0: node cost at initialisation
extern CVar* w_pmNodeBridgeCost;         ///< int 0: node cost laid on bridge decks
extern CVar* w_pmNodeRoadCost;           ///< int 0: registered only; roads do not enter the path map
extern CVar* w_pmMaxIterMap1;            ///< int 500000: iteration limit of the tactical map
extern CVar* w_pmNodeDirectCost;         ///< int 10: orthogonal step (copied when a map is made)
extern CVar* w_pmNodeDiagonalCost;       ///< int 14: diagonal step (copied when a map is made)
extern CVar* w_pmHeuristicFactor;        ///< int 10: heuristic = (|Δcolumn| + |Δrow|) × factor
extern CVar* w_pmFindFreeNeighCount;     ///< int 4: attempts to move a blocked goal to a free neighbour
extern CVar* w_pmSoldierBridgeCost;      ///< int 30: cost of a bridge-deck cell for soldiers
extern CVar* d_pathVal3;                 ///< vec3 "25 35 55": slope class thresholds
extern CVar* d_noAddBridgesAndRoads;     ///< bool false: true leaves bridges out of a build
extern CVar* d_useNei;                   ///< bool true: move a blocked goal to a free neighbour
extern CVar* d_usePathCost;              ///< bool true: smoothing also compares costs
extern CVar* d_advancedBridgeHandling;   ///< bool true: the bridge passes
extern CVar* d_BridgeCounterToNeedNewPass;  ///< int 20: bridge cells a first-pass route may use
extern CVar* d_secondSearch;             ///< bool true: false makes a pass from a bridge end succeed unsearched
extern CVar* d_needForceBridgeFirstPass; ///< bool false: the soldier bridge cost is −10000 in the first pass
extern CVar* d_useForcedBridgeCost;      ///< bool false: other requests pay d_forcedBridgeCost on decks
extern CVar* d_forcedBridgeCost;         ///< int −300000
extern CVar* d_lastPathShow;             ///< bool false: show the last route's node chain
extern CVar* d_OptimizePathNodeDiffCost; ///< bool true: registered only
extern CVar* d_findNodesShow;            ///< bool false: registered only
extern CVar* d_soldiersSetForceBridgePath;  ///< bool false: read by the soldier move

}  // namespace AI::Path::cvars
