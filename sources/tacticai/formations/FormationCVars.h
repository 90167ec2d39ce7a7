/** @file FormationCVars.h Configuration variables of squad formations (read at every use). */
#pragma once

struct CVar;

namespace AI::Formation::cvars {

extern CVar* d_leaderForcedTank;  ///< bool false: the formation's leader is a tank rather than a soldier
extern CVar* d_timeToPosIn;       ///< float 1: look-ahead the soldier move passes to getPosIn
extern CVar* d_timeToPosInLong;   ///< float 5: the soldier move's longer look-ahead

}  // namespace AI::Formation::cvars
